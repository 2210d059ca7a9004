// A patch cable as it hangs between two plugs: 22 point masses, the two ends held by the plugs and
// the twenty between them free to fall, swing and settle. Verlet integration with a little air
// damping, then a few relaxation passes that stop any segment from stretching beyond its share of
// the cable's length; a segment may go slack, so a long cable sags in a loose curve.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <array>

struct Rope700
{
    static constexpr int kPoints = 22;
    static constexpr float kRestMotion = 0.02f; // below this a rope is at rest and is not stepped

    std::array<juce::Point<float>, kPoints> points{};
    std::array<juce::Point<float>, kPoints> previous{};
    float restLength = 100.0f; // natural length, view pixels
    float motion = 1.0f;       // squared movement of the free points at the last step

    // A fresh cable between a and b: a parabola that sags by 0.18 of its length in the middle.
    static Rope700 hanging(juce::Point<float> a, juce::Point<float> b, float length);

    // Length of a plugged cable between two plug tops: a little longer than the distance, so it
    // always hangs.
    static float pluggedLength(juce::Point<float> a, juce::Point<float> b);

    // One tick of dt seconds (clamped to 1 ms .. 50 ms) with the ends held at a and b.
    void step(juce::Point<float> a, juce::Point<float> b, float dt);

    bool atRest() const { return motion < kRestMotion; }

    // Swaps the ends, so that point 0 is the other plug.
    void reverse();

    // The drawn curve: quadratic segments through the midpoints of the points, in straight pieces
    // that stray from it by at most `tolerance` (view pixels).
    static constexpr float kTolerance = 0.25f;
    juce::Path curve(float tolerance = kTolerance) const;
    void curveInto(juce::Path& path, float tolerance = kTolerance) const; // into storage that is reused

    // The curve in short pieces, each inside the bounds of a few neighbouring points (a quadratic
    // segment stays inside the triangle of its ends and its control point). A moving rope repaints
    // these, grown for the cable's width and shadow, rather than one box around the whole curve,
    // which for a rope crossing the panel diagonally is mostly empty panel.
    static constexpr int kPieceStep = 3;
    static constexpr int kPieces = (kPoints - 2) / kPieceStep + 1;
    std::array<juce::Rectangle<float>, kPieces> pieces() const;
};
