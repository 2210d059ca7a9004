// The hanging cable: it starts as a sagging curve, swings, comes to rest within a few seconds, never
// stretches, and stays finite however wildly its plug is shaken.
#include "panel/Rope700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

namespace
{
constexpr float kTick = 1.0f / 30.0f;

float ropeLength(const Rope700& r)
{
    float len = 0;
    for (size_t i = 1; i < r.points.size(); ++i)
        len += r.points[i].getDistanceFrom(r.points[i - 1]);
    return len;
}

bool allFinite(const Rope700& r)
{
    for (const auto& p : r.points)
        if (!std::isfinite(p.x) || !std::isfinite(p.y))
            return false;
    return true;
}

// Ticks at 30 Hz until the rope rests; the number of seconds it took, or -1 after `limit` seconds.
float secondsToRest(Rope700& r, juce::Point<float> a, juce::Point<float> b, float limit)
{
    for (int tick = 1; tick <= static_cast<int>(limit / kTick); ++tick)
    {
        r.step(a, b, kTick);
        if (r.atRest())
            return tick * kTick;
    }
    return -1;
}
} // namespace

TEST(Rope, StartsAsASaggingCurveBetweenItsPlugs)
{
    const juce::Point<float> a(100, 200), b(300, 200);
    const auto r = Rope700::hanging(a, b, 240);
    EXPECT_EQ(r.points.front(), a);
    EXPECT_EQ(r.points.back(), b);
    // The middle hangs 0.18 of the length below the line between the plugs (u = 10/21 and 11/21).
    const float u = 10.0f / 21.0f;
    EXPECT_NEAR(r.points[10].y - 200.0f, 4 * u * (1 - u) * 240 * 0.18f, 1e-3f);
    EXPECT_EQ(r.points, r.previous);
    EXPECT_FALSE(r.atRest());
}

TEST(Rope, PluggedLengthAlwaysHangs)
{
    const juce::Point<float> a(0, 0), b(300, 400);
    EXPECT_FLOAT_EQ(Rope700::pluggedLength(a, b), 1.16f * 500 + 46);
    EXPECT_FLOAT_EQ(Rope700::pluggedLength(a, a), 46.0f);
}

TEST(Rope, ComesToRestHangingBelowItsPlugs)
{
    struct Case { juce::Point<float> a, b; };
    const Case cases[] = {{{100, 100}, {400, 100}}, {{100, 100}, {120, 600}}, {{500, 300}, {100, 50}}, {{50, 50}, {50, 50}}};
    for (const auto& c : cases)
    {
        auto r = Rope700::hanging(c.a, c.b, Rope700::pluggedLength(c.a, c.b));
        const float t = secondsToRest(r, c.a, c.b, 6.0f);
        EXPECT_GT(t, 0.1f) << "a rope sags and swings before it settles";
        EXPECT_LT(t, 5.0f) << "a rope must settle within a few seconds";
        EXPECT_EQ(r.points.front(), c.a);
        EXPECT_EQ(r.points.back(), c.b);
        // At rest the lowest point hangs below both plugs. The length is held by a fixed number of
        // relaxation passes, so a rope hanging straight down gives a little (14 % for the shortest).
        float lowest = -1e9f;
        for (const auto& p : r.points)
            lowest = std::max(lowest, p.y);
        EXPECT_GT(lowest, std::max(c.a.y, c.b.y) + 5.0f);
        EXPECT_LE(ropeLength(r), r.restLength * 1.2f);
    }
}

TEST(Rope, DoesNotStretchWhenItsPlugIsPulledAway)
{
    const juce::Point<float> a(100, 100);
    auto r = Rope700::hanging(a, {200, 100}, 150);
    // Carry the plug far beyond the rope's length: the rope follows, taut, 1 % longer than the span.
    // Gravity pulls a little slack back into it every tick, so it hangs a few percent long, and
    // that does not grow however long it is held there.
    const juce::Point<float> far(1100, 100);
    for (int i = 0; i < 60; ++i)
        r.step(a, far, kTick);
    const float held = ropeLength(r);
    for (int i = 0; i < 300; ++i)
        r.step(a, far, kTick);
    EXPECT_LE(ropeLength(r), 1010.0f * 1.08f);
    EXPECT_NEAR(ropeLength(r), held, held * 0.01f);
    EXPECT_GE(ropeLength(r), 1000.0f * 0.999f);
}

TEST(Rope, StaysFiniteUnderAFastShakingDragAndSettlesAfterwards)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-3000.0f, 3000.0f);
    const juce::Point<float> a(900, 1000);
    auto r = Rope700::hanging(a, {1000, 1000}, 100);
    for (int i = 0; i < 600; ++i)
    {
        r.step(a, {pos(rng), pos(rng)}, (i % 3 == 0) ? 0.0f : 1.0f); // dt outside the clamp too
        ASSERT_TRUE(allFinite(r)) << "tick " << i;
    }
    const juce::Point<float> b(1100, 1100);
    EXPECT_GT(secondsToRest(r, a, b, 8.0f), 0.0f);
}

TEST(Rope, ReverseSwapsTheEnds)
{
    auto r = Rope700::hanging({0, 0}, {100, 0}, 120);
    r.points[3] = {7, 9};
    r.reverse();
    EXPECT_EQ(r.points.front(), juce::Point<float>(100, 0));
    EXPECT_EQ(r.points[Rope700::kPoints - 4], juce::Point<float>(7, 9));
}

// Every point of the drawn curve, both plug ends included, lies in one of the rope's pieces, for a
// level rope, a diagonal one and one thrown into a tangle; on the diagonal the pieces cover a small
// part of the box around the whole curve.
TEST(Rope, ItsPiecesHoldTheWholeCurve)
{
    auto tangled = Rope700::hanging({400, 300}, {420, 320}, 300);
    juce::Random random(7);
    for (size_t i = 1; i + 1 < Rope700::kPoints; ++i)
        tangled.points[i] += {random.nextFloat() * 200 - 100, random.nextFloat() * 200 - 100};
    struct Case
    {
        const char* what;
        Rope700 rope;
    };
    const Case cases[] = {{"level", Rope700::hanging({100, 100}, {300, 100}, 200)},
                          {"diagonal", Rope700::hanging({100, 100}, {1300, 1500}, 1900)},
                          {"tangled", tangled}};
    for (const auto& c : cases)
    {
        const auto pieces = c.rope.pieces();
        auto inAPiece = [&pieces](juce::Point<float> p) {
            return std::any_of(pieces.begin(), pieces.end(),
                               [p](const juce::Rectangle<float>& r) { return r.expanded(0.01f).contains(p); });
        };
        EXPECT_TRUE(inAPiece(c.rope.points.front()) && inAPiece(c.rope.points.back())) << c.what;
        int outside = 0;
        const auto curve = c.rope.curve(); // the iterator keeps a reference to the path
        for (juce::PathFlatteningIterator it(curve, {}, 0.05f); it.next();)
            outside += inAPiece({it.x2, it.y2}) ? 0 : 1;
        EXPECT_EQ(outside, 0) << c.what;
    }
    const auto& diagonal = cases[1].rope;
    float covered = 0;
    for (const auto& r : diagonal.pieces())
        covered += r.getWidth() * r.getHeight();
    const auto box = diagonal.curve().getBounds();
    EXPECT_LT(covered, 0.25f * box.getWidth() * box.getHeight());
}
