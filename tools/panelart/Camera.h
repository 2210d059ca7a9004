// The camera that took the console's photograph: 4 photo pixels per millimetre, tilted 8 degrees
// about the horizontal axis, so vertical distances shrink by cos 8 degrees and a point raised z mm
// above the panel appears z sin 8 degrees higher. Everything drawn by the generator goes through
// these, so the background, the sprites and the layout agree to the pixel.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <cmath>

namespace art700::cam
{
constexpr double kTheta = 8.0;
inline const double cosT = std::cos(kTheta * juce::MathConstants<double>::pi / 180.0);
inline const double sinT = std::sin(kTheta * juce::MathConstants<double>::pi / 180.0);
constexpr float kPxmm = 4.0f;
constexpr int kWidth = 3600;
constexpr int kHeight = 4318;

// Panel millimetres at height z to photo pixels.
inline juce::Point<float> photo(float x, float y, float z)
{
    return {kPxmm * x, kPxmm * static_cast<float>(y * cosT - z * sinT)};
}

// ... and to view pixels (half the photograph).
inline juce::Point<float> view(float x, float y, float z)
{
    return photo(x, y, z) * 0.5f;
}

// Flat artwork lying at height z, drawn in millimetres, onto the photograph.
inline juce::AffineTransform plane(float z)
{
    return juce::AffineTransform::translation(0.0f, static_cast<float>(-z * sinT / cosT))
        .scaled(kPxmm, kPxmm * static_cast<float>(cosT));
}
} // namespace art700::cam
