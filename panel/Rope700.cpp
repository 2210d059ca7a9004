#include "panel/Rope700.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int kLast = Rope700::kPoints - 1;
constexpr float kDamping = 0.965f;   // the share of its velocity a point keeps per tick
constexpr float kGravity = 2400.0f;  // view pixels per s^2, downward
constexpr int kRelaxPasses = 24;
} // namespace

Rope700 Rope700::hanging(juce::Point<float> a, juce::Point<float> b, float length)
{
    Rope700 r;
    for (int i = 0; i < kPoints; ++i)
    {
        const float u = static_cast<float>(i) / kLast;
        r.points[static_cast<size_t>(i)] = a + (b - a) * u + juce::Point<float>(0.0f, 4.0f * u * (1.0f - u) * length * 0.18f);
    }
    r.previous = r.points;
    r.restLength = length;
    r.motion = 1.0f;
    return r;
}

float Rope700::pluggedLength(juce::Point<float> a, juce::Point<float> b)
{
    return 1.16f * a.getDistanceFrom(b) + 46.0f;
}

void Rope700::step(juce::Point<float> a, juce::Point<float> b, float dt)
{
    dt = std::clamp(dt, 0.001f, 0.05f);
    const juce::Point<float> g(0.0f, kGravity * dt * dt);

    for (int i = 1; i < kLast; ++i)
    {
        auto& p = points[static_cast<size_t>(i)];
        const auto v = (p - previous[static_cast<size_t>(i)]) * kDamping;
        previous[static_cast<size_t>(i)] = p;
        p += v + g;
    }

    // The segments may shorten (slack) but never stretch past their share of the length; a cable
    // pulled tighter than its length follows the plugs with 1 % to spare.
    const float rest = std::max(1.01f * a.getDistanceFrom(b), restLength) / static_cast<float>(kLast);
    for (int pass = 0; pass < kRelaxPasses; ++pass)
    {
        points[0] = a;
        points[kLast] = b;
        for (int k = 0; k < kLast; ++k)
        {
            auto& p = points[static_cast<size_t>(k)];
            auto& q = points[static_cast<size_t>(k + 1)];
            const auto delta = q - p;
            const float dist = std::max(std::sqrt(delta.x * delta.x + delta.y * delta.y), 0.001f);
            if (dist <= rest)
                continue;
            const auto c = delta * ((dist - rest) / dist);
            if (k == 0)
                q -= c;
            else if (k == kLast - 1)
                p += c;
            else
            {
                p += c * 0.5f;
                q -= c * 0.5f;
            }
        }
    }
    points[0] = a;
    points[kLast] = b;

    // How far the free points really moved this tick, after the length was enforced. (Their speed
    // before the tick is zero for a freshly hung rope, which would call it resting before it fell.)
    float moved = 0.0f;
    for (int i = 1; i < kLast; ++i)
    {
        const auto d = points[static_cast<size_t>(i)] - previous[static_cast<size_t>(i)];
        moved += d.x * d.x + d.y * d.y;
    }
    motion = moved;
    if (!std::isfinite(moved))
        *this = hanging(a, b, restLength); // a rope thrown beyond the floats starts over
}

void Rope700::reverse()
{
    std::reverse(points.begin(), points.end());
    std::reverse(previous.begin(), previous.end());
}

juce::Path Rope700::curve(float tolerance) const
{
    juce::Path path;
    curveInto(path, tolerance);
    return path;
}

void Rope700::curveInto(juce::Path& path, float tolerance) const
{
    // Each quadratic in n straight pieces strays at most |p0 - 2 c + p1| / (4 n^2) from it.
    const float perBend = 1.0f / (4.0f * std::max(tolerance, 0.01f));
    path.clear();
    path.startNewSubPath(points[0]);
    auto from = points[0];
    for (int i = 1; i < kLast; ++i)
    {
        const auto c = points[static_cast<size_t>(i)];
        const auto to = (c + points[static_cast<size_t>(i + 1)]) * 0.5f;
        const auto bend = from - c * 2.0f + to;
        const int n = juce::jlimit(1, 16, static_cast<int>(std::ceil(std::sqrt(std::sqrt(bend.x * bend.x + bend.y * bend.y) * perBend))));
        for (int k = 1; k <= n; ++k)
        {
            const float t = static_cast<float>(k) / static_cast<float>(n), u = 1.0f - t;
            path.lineTo(from * (u * u) + c * (2.0f * u * t) + to * (t * t));
        }
        from = to;
    }
    path.lineTo(points[kLast]);
}

std::array<juce::Rectangle<float>, Rope700::kPieces> Rope700::pieces() const
{
    // Piece k holds the segments whose control points are 3k+1 .. 3k+3; they run between the
    // midpoints on either side, so points 3k .. 3k+4 enclose them. The last piece also holds the
    // straight end into the plug.
    std::array<juce::Rectangle<float>, kPieces> out;
    for (int k = 0; k < kPieces; ++k)
    {
        const int first = k * kPieceStep, last = std::min(first + kPieceStep + 1, kLast);
        out[static_cast<size_t>(k)] =
            juce::Rectangle<float>::findAreaContainingPoints(points.data() + first, last - first + 1);
    }
    return out;
}
