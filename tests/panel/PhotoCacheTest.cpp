// The panel's pictures at the screen's scale: made once per scale, not again while the scale holds
// or while the view moves, prepared by a job when the scale changes, with the previous scale drawn
// meanwhile (never a blank frame), and dropped unfinished when the scale goes back.
#include "PanelViewFixture.h"
#include "panel/PhotoCache700.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
juce::Image gradient(int w, int h)
{
    juce::Image image(juce::Image::RGB, w, h, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixelAt(x, y, juce::Colour(static_cast<juce::uint8>(x * 255 / w), static_cast<juce::uint8>(y * 255 / h), 90));
    return image;
}

// Jobs are held here and run when the test says.
struct HeldJobs
{
    PhotoCache700::Runner runner()
    {
        return [this](std::function<void()> job) { jobs.push_back(std::move(job)); };
    }
    void runAll()
    {
        auto now = std::move(jobs);
        jobs.clear();
        for (auto& job : now)
            job();
    }
    std::vector<std::function<void()>> jobs;
};

// A knob of two 32-pixel frames side by side: the first empty, the second a disc.
Sprite700 twoFrameKnob()
{
    juce::Image sheet(juce::Image::ARGB, 64, 32, true);
    juce::Graphics(sheet).fillEllipse(36.0f, 4.0f, 24.0f, 24.0f);
    Sprite700 knob;
    knob.image = sheet;
    knob.size = 32;
    knob.frames = 2;
    knob.cols = 2;
    return knob;
}

TEST(PhotoCache, RebuiltWhenTheScaleChangesAndNotOtherwise)
{
    PhotoCache700 cache(gradient(200, 120), 2.0f);
    HeldJobs held;
    cache.setRunner(held.runner());

    cache.prepare(1.0f, false); // the first picture is made at once
    EXPECT_EQ(cache.rebuilds(), 1);
    EXPECT_FLOAT_EQ(cache.scale(), 1.0f);
    EXPECT_EQ(cache.image().getWidth(), 100);
    EXPECT_TRUE(held.jobs.empty());

    cache.prepare(1.0f, false);
    cache.prepare(1.0f + 1.0e-5f, false);
    EXPECT_TRUE(held.jobs.empty());

    cache.prepare(0.62f, true); // in motion: no new scale
    EXPECT_TRUE(held.jobs.empty());
    EXPECT_FALSE(cache.isPending());

    cache.prepare(0.62f, false);
    ASSERT_EQ(held.jobs.size(), 1u);
    EXPECT_TRUE(cache.isPending());
    cache.prepare(0.62f, false); // asked again while pending: no second job
    EXPECT_EQ(held.jobs.size(), 1u);
    EXPECT_FLOAT_EQ(cache.scale(), 1.0f); // the previous scale stays until the new one is ready
    EXPECT_TRUE(cache.image().isValid());

    held.runAll();
    cache.prepare(0.62f, false);
    EXPECT_EQ(cache.rebuilds(), 2);
    EXPECT_FLOAT_EQ(cache.scale(), 0.62f);
    EXPECT_EQ(cache.image().getWidth(), 62);
    EXPECT_FALSE(cache.isPending());
    for (int i = 0; i < 3; ++i)
        cache.prepare(0.62f, false);
    EXPECT_EQ(cache.rebuilds(), 2);
    EXPECT_TRUE(held.jobs.empty());
}

// The latest request wins: a job overtaken by a newer scale, or by a return to the scale there is,
// leaves nothing behind.
TEST(PhotoCache, AnOvertakenJobIsDropped)
{
    PhotoCache700 cache(gradient(200, 120), 2.0f);
    HeldJobs held;
    cache.setRunner(held.runner());
    cache.prepare(1.0f, false);

    cache.prepare(0.5f, false);
    cache.prepare(0.8f, false);
    ASSERT_EQ(held.jobs.size(), 2u);
    held.runAll();
    cache.prepare(0.8f, false);
    EXPECT_FLOAT_EQ(cache.scale(), 0.8f);
    EXPECT_EQ(cache.rebuilds(), 2);

    cache.prepare(0.5f, false);
    cache.prepare(0.8f, false); // back where it is before the job ran
    EXPECT_FALSE(cache.isPending());
    held.runAll();
    cache.prepare(0.8f, false);
    EXPECT_FLOAT_EQ(cache.scale(), 0.8f);
    EXPECT_EQ(cache.rebuilds(), 2);
}

// The default runner: a background thread whose result is taken on the next prepare.
TEST(PhotoCache, TheBackgroundThreadDeliversTheNewScale)
{
    PhotoCache700 cache(gradient(400, 300), 2.0f);
    cache.prepare(1.0f, false);
    cache.prepare(0.37f, false);
    cache.waitForJobs();
    EXPECT_FLOAT_EQ(cache.scale(), 0.37f);
    EXPECT_EQ(cache.rebuilds(), 2);
}

// The job that prepares a scale makes the sprite frames in use too: drawn afterwards, a frame of
// the new scale is there already, the same picture the cache would make on the spot.
TEST(PhotoCache, TheJobMakesTheSpriteFramesInUse)
{
    const Sprite700 knob = twoFrameKnob();
    PhotoCache700 cache(gradient(200, 120), 2.0f);
    HeldJobs held;
    cache.setRunner(held.runner());
    cache.spritesInUse = [&knob] { return std::vector<PhotoCache700::SpriteUse>{{&knob, 1, 1.0f}}; };
    cache.prepare(1.0f, false);
    ASSERT_EQ(held.jobs.size(), 1u) << "no job for the first scale's frames";
    held.runAll();
    cache.prepare(0.62f, false);
    held.runAll();
    cache.prepare(0.62f, false);
    ASSERT_FLOAT_EQ(cache.scale(), 0.62f);
    EXPECT_TRUE(cache.hasSprite(knob, 1, 1.0f));
    EXPECT_FALSE(cache.hasSprite(knob, 0, 1.0f)); // not in use
    const auto made = cache.sprite(knob, 1, 1.0f);
    PhotoCache700 fresh(gradient(200, 120), 2.0f);
    fresh.prepare(0.62f, false);
    const auto onTheSpot = fresh.sprite(knob, 1, 1.0f);
    ASSERT_EQ(made.getBounds(), onTheSpot.getBounds());
    EXPECT_EQ(made.getPixelData(), cache.sprite(knob, 3, 1.0f).getPixelData()) << "frame 3 of two is frame 1";
    int differing = 0;
    for (int y = 0; y < made.getHeight(); ++y)
        for (int x = 0; x < made.getWidth(); ++x)
            differing += made.getPixelAt(x, y) != onTheSpot.getPixelAt(x, y) ? 1 : 0;
    EXPECT_EQ(differing, 0);
}

// A glide picks the port's area and the sprites into pictures kept for it: made at rest before the
// first glide, with their pages written, and not again, neither in a glide nor at the rest between
// two (a fresh large picture costs its first frame a page fault per 4 kB). A sprite in motion is
// picked into the same pixels each time, not into a new image per sprite and frame.
TEST(PhotoCache, GlidesMakeNoPictureAfterTheFirstRest)
{
    const Sprite700 knob = twoFrameKnob();
    PhotoCache700 cache(gradient(400, 240), 2.0f);
    HeldJobs held;
    cache.setRunner(held.runner());
    cache.spritesInUse = [&knob] { return std::vector<PhotoCache700::SpriteUse>{{&knob, 1, 1.0f}}; };
    constexpr int portWidth = 150, portHeight = 100; // device pixels
    auto rest = [&](float s) {
        cache.prepare(s, false);
        held.runAll();
        cache.prepare(s, false); // the scale's pictures taken
        cache.keepForMotion(portWidth, portHeight);
    };
    // A glide out to the whole panel and back, in the device scales its frames are drawn at.
    const std::vector<std::vector<float>> glides = {{1.0f, 0.93f, 0.81f, 0.7f, 0.62f, 0.6f},
                                                    {0.6f, 0.68f, 0.79f, 0.9f, 0.97f, 1.0f}};
    rest(1.0f);
    const int made = cache.motionPicturesMade();
    EXPECT_GT(made, 0) << "nothing made at rest for the first glide";
    for (int round = 0; round < 2; ++round)
        for (const auto& glide : glides)
        {
            juce::Image previous;
            for (const float s : glide)
            {
                cache.prepare(s, true);
                const auto area = cache.nearestArea({0, 0, int(portWidth / s), int(portHeight / s)}, s);
                ASSERT_TRUE(area.isValid());
                const auto sprite = cache.nearestSprite(knob, 1, 1.0f, s);
                ASSERT_TRUE(sprite.isValid());
                if (previous.isValid())
                    EXPECT_EQ(juce::Image::BitmapData(sprite, juce::Image::BitmapData::readOnly).data,
                              juce::Image::BitmapData(previous, juce::Image::BitmapData::readOnly).data)
                        << "a new picture for a sprite at scale " << s;
                previous = sprite;
            }
            EXPECT_EQ(cache.motionPicturesMade(), made) << "round " << round << ", glide to " << glide.back();
            rest(glide.back());
        }
    EXPECT_EQ(cache.motionPicturesMade(), made) << "made again at rest";
}

using PanelPictures = PanelViewFixture;

// Painted at a new scale while its pictures are still being prepared, the view shows the previous
// scale's pictures drawn at the new one: close to what it shows once they are ready, never blank.
TEST_F(PanelPictures, APendingScaleShowsThePreviousOne)
{
    HeldJobs held;
    view->photoCache().setRunner(held.runner());
    changes();
    paintAll();
    EXPECT_EQ(view->photoCache().rebuilds(), 1);

    const auto meanwhile = view->createComponentSnapshot(view->getLocalBounds(), true, 0.5f);
    ASSERT_FALSE(held.jobs.empty()); // the new scale's (and the first scale's sprite frames, overtaken)
    EXPECT_TRUE(view->photoCache().isPending());
    EXPECT_EQ(view->photoCache().rebuilds(), 1);
    held.runAll();
    const auto ready = view->createComponentSnapshot(view->getLocalBounds(), true, 0.5f);
    EXPECT_EQ(view->photoCache().rebuilds(), 2);
    EXPECT_NEAR(view->photoCache().scale(), 0.5f, 1.0e-3f);
    view->createComponentSnapshot(view->getLocalBounds(), true, 0.5f);
    EXPECT_EQ(view->photoCache().rebuilds(), 2);

    ASSERT_EQ(meanwhile.getBounds(), ready.getBounds());
    double off = 0, dark = 0;
    for (int y = 0; y < ready.getHeight(); y += 3)
        for (int x = 0; x < ready.getWidth(); x += 3)
        {
            const auto a = meanwhile.getPixelAt(x, y), b = ready.getPixelAt(x, y);
            off += std::abs(a.getBrightness() - b.getBrightness());
            dark += a.getBrightness() < 0.03f ? 1 : 0;
        }
    const double samples = double((ready.getWidth() + 2) / 3) * ((ready.getHeight() + 2) / 3);
    EXPECT_LT(off / samples, 0.05) << "the picture meanwhile is not the panel";
    EXPECT_LT(dark / samples, 0.2) << "the picture meanwhile is mostly black";
}
} // namespace
