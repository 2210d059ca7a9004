// The resampler the panel's pictures are made with: a copy at scale 1, constants stay constant at
// every scale and up to the edges, a fine pattern shrinks to its mean without moire, the mean
// survives a reduction, sizes round up, premultiplied colour never exceeds its alpha, and a
// sprite's footprint does not grow a halo.
#include "panel/Resample700.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
juce::Image filled(juce::Image::PixelFormat format, int w, int h, const std::function<juce::Colour(int, int)>& at)
{
    juce::Image image(format, w, h, true, juce::SoftwareImageType());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, at(x, y));
    return image;
}

// Mean of the green channel, and its largest distance from a value.
double meanGreen(const juce::Image& image)
{
    double sum = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            sum += image.getPixelAt(x, y).getGreen();
    return sum / (image.getWidth() * image.getHeight());
}

int farthestGreen(const juce::Image& image, double from)
{
    double far = 0;
    for (int y = 0; y < image.getHeight(); ++y)
        for (int x = 0; x < image.getWidth(); ++x)
            far = std::max(far, std::abs(image.getPixelAt(x, y).getGreen() - from));
    return static_cast<int>(std::ceil(far));
}

juce::Colour noise(int x, int y)
{
    const auto v = static_cast<juce::uint8>((x * 7919 + y * 104729 + (x * y) % 97) % 251);
    return juce::Colour(v, static_cast<juce::uint8>(255 - v), static_cast<juce::uint8>((v * 3) % 256));
}

TEST(Resample, ScaleOneIsACopy)
{
    for (const auto format : {juce::Image::RGB, juce::Image::ARGB})
    {
        const auto source = filled(format, 41, 17, noise);
        const auto copy = resample700::resample(source, 1.0, format);
        ASSERT_EQ(copy.getBounds(), source.getBounds());
        for (int y = 0; y < 17; ++y)
            for (int x = 0; x < 41; ++x)
                ASSERT_EQ(copy.getPixelAt(x, y), source.getPixelAt(x, y)) << x << "," << y;
    }
}

struct ScaleCase
{
    double scale;
    int width, height; // of the result, from 37 x 23
};

// Odd sizes round up to the whole scaled extent; a constant stays exactly that constant, corners
// and edges included: the edges are clamped, not faded towards black.
TEST(Resample, AConstantStaysConstantToTheEdgesAtEveryScale)
{
    const ScaleCase cases[] = {{0.31, 12, 8}, {1.0 / 3.0, 13, 8}, {0.5, 19, 12}, {0.73, 28, 17}, {1.24, 46, 29},
                               {1.7, 63, 40}, {2.0, 74, 46}};
    const juce::Colour grey(0xff8c9aa6);
    const auto source = filled(juce::Image::RGB, 37, 23, [grey](int, int) { return grey; });
    for (const auto& c : cases)
    {
        const auto out = resample700::resample(source, c.scale, juce::Image::RGB);
        EXPECT_EQ(out.getWidth(), c.width) << c.scale;
        EXPECT_EQ(out.getHeight(), c.height) << c.scale;
        int off = 0;
        for (int y = 0; y < out.getHeight(); ++y)
            for (int x = 0; x < out.getWidth(); ++x)
                off += out.getPixelAt(x, y) != grey ? 1 : 0;
        EXPECT_EQ(off, 0) << c.scale;
    }
}

// A checkerboard of single pixels shrunk by about three is flat grey: every pixel away from the
// edges (where the clamped edge repeats one colour) within a few levels of the mean. The
// framework's own rescaling, sampling without a wide enough filter, leaves the pattern as moire;
// the check sees that.
TEST(Resample, AFineCheckerboardShrinksToFlatGreyWithoutMoire)
{
    const auto board = filled(juce::Image::RGB, 300, 200,
                              [](int x, int y) { return (x + y) % 2 == 0 ? juce::Colours::white : juce::Colours::black; });
    for (const double scale : {0.31, 1.0 / 3.0, 0.4})
    {
        const auto out = resample700::resample(board, scale, juce::Image::RGB);
        EXPECT_NEAR(meanGreen(out), 127.5, 1.5) << scale;
        const auto inner = out.getClippedImage(out.getBounds().reduced(3));
        EXPECT_LE(farthestGreen(inner, 127.5), 4) << scale;
    }
    const auto bilinear = board.rescaled(93, 62, juce::Graphics::mediumResamplingQuality);
    EXPECT_GT(farthestGreen(bilinear.getClippedImage(bilinear.getBounds().reduced(3)), 127.5), 30)
        << "the check cannot tell moire from grey";
}

// The mean brightness of a busy picture survives a reduction (no energy lost or gained).
TEST(Resample, TheMeanSurvivesAReduction)
{
    const auto source = filled(juce::Image::RGB, 360, 432, noise);
    const double before = meanGreen(source);
    for (const double scale : {0.31, 0.5, 0.62})
        EXPECT_NEAR(meanGreen(resample700::resample(source, scale, juce::Image::RGB)), before, before * 0.01) << scale;
}

// Premultiplied pixels: the kernel's ringing beside a hard edge never leaves a colour brighter than
// its alpha, and enlarging a hard edge rings no further than a level or two past its values.
TEST(Resample, PremultipliedColourNeverExceedsItsAlpha)
{
    const auto disc = filled(juce::Image::ARGB, 40, 40, [](int x, int y) {
        return std::hypot(x - 19.5, y - 19.5) < 12 ? juce::Colours::white : juce::Colours::transparentBlack;
    });
    for (const double scale : {0.31, 0.5, 1.6})
    {
        const auto out = resample700::resample(disc, scale, juce::Image::ARGB);
        const juce::Image::BitmapData data(out, juce::Image::BitmapData::readOnly);
        int over = 0;
        for (int y = 0; y < out.getHeight(); ++y)
            for (int x = 0; x < out.getWidth(); ++x)
            {
                const auto p = data.getPixelPointer(x, y);
                for (const int c : {juce::PixelARGB::indexR, juce::PixelARGB::indexG, juce::PixelARGB::indexB})
                    over += p[c] > p[juce::PixelARGB::indexA] ? 1 : 0;
            }
        EXPECT_EQ(over, 0) << scale;
    }
}

// A sprite shrunk keeps no faint halo over pixels whose patch of the source is wholly clear.
TEST(Resample, KeepFootprintClearsPixelsOverClearSource)
{
    const auto dot = filled(juce::Image::ARGB, 32, 32, [](int x, int y) {
        return x >= 12 && x < 20 && y >= 12 && y < 20 ? juce::Colours::white : juce::Colours::transparentBlack;
    });
    auto out = resample700::resample(dot, 0.5, juce::Image::ARGB);
    int haloBefore = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            haloBefore += (x < 6 || x >= 10 || y < 6 || y >= 10) && out.getPixelAt(x, y).getAlpha() > 0 ? 1 : 0;
    EXPECT_GT(haloBefore, 0) << "the filter's reach made no halo to clear";
    resample700::keepFootprint(dot, dot.getBounds(), 0.5, out);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool inside = x >= 6 && x < 10 && y >= 6 && y < 10;
            EXPECT_EQ(out.getPixelAt(x, y).getAlpha() > 0, inside) << x << "," << y;
        }
}

// Asked to stop, it stops and gives nothing.
TEST(Resample, StopsWhenAsked)
{
    const auto source = filled(juce::Image::RGB, 200, 200, noise);
    EXPECT_FALSE(resample700::resample(source, 0.5, juce::Image::RGB, [] { return true; }).isValid());
    EXPECT_TRUE(resample700::resample(source, 0.5, juce::Image::RGB, [] { return false; }).isValid());
}
} // namespace
