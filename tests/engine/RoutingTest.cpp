// How cables become signal flow: the two reading rules, normals, mult sums, which jacks carry
// per-voice values, and the routes the engine refuses because they would run away.
#include "engine/Engine700.h"

#include "EngineProbe.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using namespace jk700;

namespace
{
// Checks an Engine700 from the inside. A test lays cables into a table indexed by destination
// jack, hands it over with apply(), writes jack values by hand and then looks at what the readers,
// polyphony flags and mult sums make of them. Cables count from apply() on, while jack values may
// change later without another apply(). The last tests leave the fixture aside and cover lag
// times, trigger length and rendering.
class Routing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        engine = std::make_unique<Engine700>();
        engine->prepare(48000.0, 256, 1);
        // -1 stands for no cable. The array has no initializer, so without this fill apply() would
        // hand over indeterminate entries.
        std::fill(std::begin(table), std::end(table), std::int16_t(-1));
    }

    // The destination is the index, so an input has room for one source and a second patch()
    // replaces the first.
    void patch(int src, int dst) { table[dst] = static_cast<std::int16_t>(src); }
    void apply() { engine->setRoutes(table); }

    void poly(int voices)
    {
        engine->setVoiceLayout({kb701::kPoly, voices});
    }

    // Writes a distinct value into every voice of a jack: 1, 2, 3, ... times scale.
    void fill(int jack, float scale)
    {
        // Voices beyond the active ones are filled too, so a sum that took in too many would come
        // out wrong.
        for (int v = 0; v < Engine700::kMaxVoices; ++v)
            inside(*engine).jackValues[jack][v] = scale * static_cast<float>(v + 1);
    }

    std::unique_ptr<Engine700> engine;
    std::int16_t table[kNumJacks];
};

TEST_F(Routing, UnpatchedInputsReadZeroOrTheirNormal)
{
    apply();
    fill(amp_out, 1.0f);
    fill(rev_out, 0.0f);
    inside(*engine).jackValues[rev_out][0] = 3.5f;
    inside(*engine).vca1Sum = 2.25f;
    inside(*engine).vca2Sum = -1.5f;

    EXPECT_EQ(inside(*engine).readVoice(vcf1_in, 0), 0.0f);
    EXPECT_EQ(inside(*engine).readShared(lfo1_cv), 0.0f);
    EXPECT_EQ(inside(*engine).readShared(pan_in1), 2.25f);
    EXPECT_EQ(inside(*engine).readShared(ps_in1), 2.25f);
    EXPECT_EQ(inside(*engine).readShared(pan_in2), -1.5f);
    EXPECT_EQ(inside(*engine).readShared(ps_in2), -1.5f);
    EXPECT_EQ(inside(*engine).readShared(pan_in3), 3.5f);
    EXPECT_EQ(inside(*engine).readVoice(ef_in, 2), 3.0f) << "the follower hears the amp of its own voice";

    patch(lfo2_out, pan_in1); // a cable replaces the normal
    apply();
    inside(*engine).jackValues[lfo2_out][0] = 7.0f;
    EXPECT_EQ(inside(*engine).readShared(pan_in1), 7.0f);
}

TEST_F(Routing, PerVoiceReaderTakesItsOwnVoiceOrVoiceZeroOfASharedSource)
{
    patch(vco1_saw, vcf1_cv);
    patch(lfo1_out, vcf2_cv);
    apply();
    fill(vco1_saw, 1.0f);
    fill(lfo1_out, 10.0f);
    // Voice 5 holds 6 x 1 on the saw and 6 x 10 on lfo1_out; reading 10 instead of 60 shows that
    // voice 0 was taken.
    EXPECT_EQ(inside(*engine).readVoice(vcf1_cv, 5), 6.0f);
    EXPECT_EQ(inside(*engine).readVoice(vcf2_cv, 5), 10.0f);
}

TEST_F(Routing, SharedReaderSumsAPolyphonicSourceOverTheActiveVoices)
{
    poly(8);
    patch(vco1_saw, lfo1_cv);
    apply();
    fill(vco1_saw, 1.0f);
    EXPECT_EQ(inside(*engine).readShared(lfo1_cv), 36.0f);

    poly(4);
    // No apply() in between: the new layout alone cuts the sum to 1 + 2 + 3 + 4 = 10.
    EXPECT_EQ(inside(*engine).readShared(lfo1_cv), 10.0f);

    engine->setVoiceLayout({kb701::kDuo, 1}); // one voice only
    EXPECT_EQ(inside(*engine).readShared(lfo1_cv), 1.0f);
}

TEST_F(Routing, AmpPolyphonyFollowsWhatFeedsIt)
{
    poly(8);
    fill(amp_out, 1.0f);

    patch(lfo1_out, amp_in);
    patch(amp_out, sh_in);
    apply();
    EXPECT_FALSE(inside(*engine).polyOut[amp_out]);
    EXPECT_EQ(inside(*engine).readShared(sh_in), 1.0f) << "a shared reader takes voice 0 only";

    // Only the cable into the amp changes and the jack values stay, so the move from 1 to 36 comes
    // from the polyphony flag that apply() works out again.
    patch(vcf1_out, amp_in);
    apply();
    EXPECT_TRUE(inside(*engine).polyOut[amp_out]);
    EXPECT_EQ(inside(*engine).readShared(sh_in), 36.0f);
}

TEST_F(Routing, PolyphonyTravelsThroughChains)
{
    // vco -> amp -> (follower and integrator by normal) -> mixer -> mult 1 -> mult 2
    patch(vco2_tri, amp_in);
    patch(int_out, mix_in2);
    patch(mix_out, mult1_3);
    patch(mult1_1, mult2_4);
    apply();
    for (int j : {int(amp_out), int(ef_out), int(int_out), int(mix_out), int(mix_inv), int(mult1_5), int(mult2_1)})
        EXPECT_TRUE(inside(*engine).polyOut[j]) << jacks[j].id;

    patch(lfo1_out, amp_in); // shared source: the whole chain is shared again
    apply();
    for (int j : {int(amp_out), int(ef_out), int(int_out), int(mix_out), int(mult1_5), int(mult2_1)})
        EXPECT_FALSE(inside(*engine).polyOut[j]) << jacks[j].id;

    // Outputs of per-voice modules are polyphonic, shared modules' outputs and inputs are not.
    EXPECT_TRUE(inside(*engine).polyOut[vco1_sine]);
    EXPECT_TRUE(inside(*engine).polyOut[kb_cv1]);
    EXPECT_FALSE(inside(*engine).polyOut[kb_bend]);
    EXPECT_FALSE(inside(*engine).polyOut[vcf1_in]);
    EXPECT_FALSE(inside(*engine).polyOut[noise_white]);
}

TEST_F(Routing, MultCarriesThePerVoiceSumOfEverythingPatchedIn)
{
    poly(4);
    patch(vco1_saw, mult1_1);
    patch(lfo1_out, mult1_2);
    patch(vcf1_in, mult1_4); // an input as source reads 0
    patch(mult1_3, vcf1_cv);
    apply();
    fill(vco1_saw, 1.0f);
    inside(*engine).jackValues[lfo1_out][0] = 0.5f;
    // No audio is rendered here, so the mults are run by hand. The sum lands on all five jacks,
    // including those with a cable going in: voice 2 gets 3 + 0.5 + 0 = 3.5.
    inside(*engine).runMults();
    for (int v = 0; v < 4; ++v)
        for (int j = mult1_1; j <= mult1_5; ++j)
            EXPECT_EQ(inside(*engine).jackValues[j][v], static_cast<float>(v + 1) + 0.5f);

    fill(vco1_saw, 100.0f); // the reader sees the previous sample's sum until the mults run again
    // Voice 2 of the saw now holds 300, yet the cable from mult1_3 still delivers the stored 3.5.
    EXPECT_EQ(inside(*engine).readVoice(vcf1_cv, 2), 3.5f);
}

TEST_F(Routing, LaterCableIntoTheSameInputWins)
{
    // Routes are built in cable order, so only the last cable into an input is in the table.
    patch(vco1_saw, vcf1_in);
    patch(vco2_saw, vcf1_in);
    apply();
    EXPECT_EQ(engine->route(vcf1_in), vco2_saw);
}

// One set of cables, laid on top of the two saw cables of the test, with the destinations that
// must read back as unpatched.
struct RunawayCase
{
    const char* name;
    std::vector<std::pair<int, int>> cables; // src, dst
    std::vector<int> dropped;                // destinations whose routes are not applied
};

class MultFeedback : public Routing, public ::testing::WithParamInterface<RunawayCase> {};

TEST_P(MultFeedback, RoutesThatWouldRunAwayAreIgnoredAndTheSumStaysFinite)
{
    const auto& c = GetParam();
    // Both mults get a steady source on their first jack, which none of the cases patches over.
    // With a loop left in place, a pass would add the old sum to the 5.0 again: 5, 10, 15 and so
    // on.
    patch(vco1_saw, mult1_1);
    patch(vco2_saw, mult2_1);
    for (auto [src, dst] : c.cables)
        patch(src, dst);
    apply();
    for (int d : c.dropped)
        EXPECT_EQ(engine->route(d), -1) << jacks[d].id;

    inside(*engine).jackValues[vco1_saw][0] = 5.0f;
    inside(*engine).jackValues[vco2_saw][0] = 5.0f;
    for (int i = 0; i < 100000; ++i)
        inside(*engine).runMults();
    EXPECT_EQ(inside(*engine).jackValues[mult1_1][0], 5.0f);
    EXPECT_EQ(inside(*engine).jackValues[mult2_1][0], 5.0f);
}

// In the two-mult case both cables of the loop are dropped, not just the one that closes it.
INSTANTIATE_TEST_SUITE_P(
    Engine, MultFeedback,
    ::testing::Values(
        RunawayCase{"JackOfTheSameMult", {{mult1_2, mult1_4}}, {mult1_4}},
        RunawayCase{"JackIntoItself", {{mult2_3, mult2_3}}, {mult2_3}},
        RunawayCase{"TwoMultsIntoEachOther", {{mult2_2, mult1_3}, {mult1_5, mult2_4}}, {mult1_3, mult2_4}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Routing, OneWayLinkBetweenMultsIsKept)
{
    patch(vco1_saw, mult1_1);
    patch(mult1_2, mult2_3);
    apply();
    EXPECT_EQ(engine->route(mult2_3), mult1_2);
    inside(*engine).jackValues[vco1_saw][0] = 2.0f;
    // A single pass carries the 2.0 through both mults, so mult 2 has to be summed after mult 1
    // for this link.
    inside(*engine).runMults();
    EXPECT_EQ(inside(*engine).jackValues[mult2_5][0], 2.0f);
}

TEST_F(Routing, RoutesOutsideTheTableAreDropped)
{
    table[vcf1_in] = 500;
    table[vcf2_in] = -7;
    apply();
    EXPECT_EQ(engine->route(vcf1_in), -1);
    EXPECT_EQ(engine->route(vcf2_in), -1);
}

TEST_F(Routing, NonFiniteValuesOnAMultBecomeZero)
{
    patch(vco1_saw, mult1_1);
    apply();
    // mult1_2 has no cable of its own, so it shows the sum of the mult, where a NaN would
    // otherwise spread to the other jacks.
    inside(*engine).jackValues[vco1_saw][0] = std::nanf("");
    inside(*engine).runMults();
    EXPECT_EQ(inside(*engine).jackValues[mult1_2][0], 0.0f);
}

TEST(Engine, LagTimeRunsThroughItsSevenPoints)
{
    const float points[7] = {0.003f, 0.1f, 0.2f, 0.5f, 1.0f, 2.0f, 3.0f};
    for (int i = 0; i < 7; ++i)
        EXPECT_NEAR(Engine700::lagTime(i / 6.0f), points[i], 1e-5f);
    // 0.75 x 6 = 4.5, halfway between the points 1.0 and 2.0, so the curve is linear there. Knobs
    // outside 0 to 1 stop at the end values.
    EXPECT_NEAR(Engine700::lagTime(0.75f), 1.5f, 1e-5f);
    EXPECT_FLOAT_EQ(Engine700::lagTime(-1.0f), 0.003f);
    EXPECT_FLOAT_EQ(Engine700::lagTime(2.0f), 3.0f);
}

TEST(Engine, PrepareSetsRateAndTriggerLength)
{
    auto engine = std::make_unique<Engine700>();
    engine->prepare(44100.0, 128, 2);
    EXPECT_EQ(engine->oversampling(), 2);
    // 88 samples at 44.1 kHz are just under 2 ms; the oversampling factor of 2 does not lengthen
    // the count.
    EXPECT_EQ(inside(*engine).keyboard.triggerLength, 88);
}

TEST(Engine, RenderOverwritesTheBuffersWithSilenceWhileNoKeyIsDown)
{
    auto engine = std::make_unique<Engine700>();
    engine->prepare(48000.0, 64, 4);
    // Starting from 1.0 makes the check fail if render() adds to the buffers or stops after the
    // prepared 64 samples.
    std::vector<float> l(300, 1.0f), r(300, 1.0f);
    engine->render(l.data(), r.data(), 300); // longer than prepared: the buffers grow
    for (size_t i = 0; i < l.size(); ++i)
    {
        ASSERT_NEAR(l[i], 0.0f, 1e-6f);
        ASSERT_NEAR(r[i], 0.0f, 1e-6f);
    }
}
} // namespace
