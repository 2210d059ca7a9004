// The panel as the window shows it: drawn from the full photograph at the screen's scale, a
// snapshot of 3600 x 2312 holds the photograph's own detail in a bare patch of panel (the half-size
// copy enlarged, as the panel used to be drawn, does not); and through the window's zoom and a
// display scale, repainting only what a change marked gives the pixels of a full repaint; and what is
// drawn over the photograph keeps to it when the panel is scrolled by a fraction of a pixel.
#include "EditorFixture.h"
#include "../processor/ProcessorProbe.h"
#include "editor/KalvexEditor.h"
#include "editor/PanelPort700.h"
#include "engine/Jacks700.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace
{
class PanelPicture : public EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        editor->setSize(1116, 716);
        editor->showView(1, false);
    }

    // The whole window at a display scale, or painted over an earlier picture within areas only.
    juce::Image paintWindow(float displayScale, const juce::Image* over = nullptr, const juce::RectangleList<int>* areas = nullptr)
    {
        juce::Image image = over != nullptr ? over->createCopy()
                                            : juce::Image(juce::Image::ARGB, juce::roundToInt(editor->getWidth() * displayScale),
                                                          juce::roundToInt(editor->getHeight() * displayScale), true);
        juce::Graphics g(image);
        g.addTransform(juce::AffineTransform::scale(displayScale));
        if (areas != nullptr)
            g.reduceClipRegion(*areas);
        editor->paintEntireComponent(g, true);
        return image;
    }
};

// Mean absolute Laplacian of the brightness: how much fine detail a patch holds.
double detail(const juce::Image& image, juce::Rectangle<int> area)
{
    const juce::Image::BitmapData data(image, juce::Image::BitmapData::readOnly);
    auto lum = [&data](int x, int y) {
        const auto c = data.getPixelColour(x, y);
        return 0.299 * c.getRed() + 0.587 * c.getGreen() + 0.114 * c.getBlue();
    };
    double sum = 0;
    int n = 0;
    for (int y = area.getY() + 1; y < area.getBottom() - 1; ++y)
        for (int x = area.getX() + 1; x < area.getRight() - 1; ++x, ++n)
            sum += std::abs(4 * lum(x, y) - lum(x - 1, y) - lum(x + 1, y) - lum(x, y - 1) - lum(x, y + 1));
    return n > 0 ? sum / n : 0.0;
}

// A patch of the panel, view pixels, where nothing is drawn over the photograph, shown in the
// window, and the richest in detail of those.
juce::Rectangle<int> barePatch(KalvexEditor& editor, const juce::Image& photo)
{
    auto& view = editor.panel();
    const auto shown = view.getLocalArea(&editor.viewport(), editor.viewport().getLocalBounds().toFloat()).reduced(8);
    std::vector<juce::Rectangle<float>> busy;
    for (const auto& c : view.controls())
        busy.push_back(c.hit.expanded(12));
    for (const auto& l : view.ledList())
        busy.push_back(juce::Rectangle<float>(30, 30).withCentre(l.pos));
    for (const auto& j : view.jackList())
        busy.push_back(juce::Rectangle<float>(40, 60).withCentre(j.socket));
    for (const auto& k : view.keyList())
        busy.push_back(k.box.expanded(4));
    juce::Rectangle<int> best;
    double most = -1;
    for (float y = shown.getY(); y + 40 <= shown.getBottom(); y += 20)
        for (float x = shown.getX(); x + 60 <= shown.getRight(); x += 20)
        {
            const juce::Rectangle<float> patch(x, y, 60, 40);
            if (std::any_of(busy.begin(), busy.end(), [&patch](const auto& b) { return b.intersects(patch); }))
                continue;
            const auto inPhoto = (patch * 2.0f).toNearestInt();
            const double d = detail(photo, inPhoto);
            if (d > most)
            {
                most = d;
                best = patch.toNearestInt();
            }
        }
    return best;
}

// At 3600 x 2312 the console view shows the photograph at its own size: a bare patch of the
// snapshot holds as much fine detail as the same patch of the photograph (within 10 %). The half-size
// copy the panel used to draw from, enlarged to the same size, holds far less: the measure tells.
TEST_F(PanelPicture, TheLargeSnapshotIsAsSharpAsThePhotograph)
{
    auto& content = editor->designContent();
    content.createComponentSnapshot(content.getLocalBounds(), true, 2.0f);
    editor->panel().photoCache().waitForJobs();
    const auto snapshot = content.createComponentSnapshot(content.getLocalBounds(), true, 2.0f);
    ASSERT_EQ(snapshot.getWidth(), 3600);
    ASSERT_EQ(snapshot.getHeight(), 2312);

    const auto& photo = Assets700::get().background;
    const auto patch = barePatch(*editor, photo);
    ASSERT_FALSE(patch.isEmpty()) << "no bare patch of panel in view";
    const auto inPhoto = patch * 2;
    const auto inSnapshot = (content.getLocalArea(&editor->panel(), patch.toFloat()) * 2.0f).toNearestInt();
    ASSERT_TRUE(snapshot.getBounds().contains(inSnapshot)) << inSnapshot.toString();
    ASSERT_EQ(inSnapshot.getWidth(), inPhoto.getWidth());

    const double original = detail(photo, inPhoto);
    const double shown = detail(snapshot, inSnapshot);
    ASSERT_GT(original, 1.0) << "the patch is flat";
    EXPECT_NEAR(shown / original, 1.0, 0.10) << "photograph " << original << ", snapshot " << shown << " at "
                                             << patch.toString();

    // The half-size photograph enlarged twice with the framework's filter, as before.
    const auto half = photo.rescaled(photo.getWidth() / 2, photo.getHeight() / 2, juce::Graphics::mediumResamplingQuality);
    juce::Image enlarged(juce::Image::ARGB, inPhoto.getWidth(), inPhoto.getHeight(), true);
    {
        juce::Graphics g(enlarged);
        g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
        g.drawImageTransformed(half, juce::AffineTransform::scale(2.0f).translated(-float(inPhoto.getX()), -float(inPhoto.getY())));
    }
    const double before = detail(enlarged, enlarged.getBounds());
    EXPECT_LT(before / original, 0.9) << "the measure does not see softness";
    RecordProperty("detail", (juce::String(original, 2) + " photograph, " + juce::String(shown, 2) + " snapshot, "
                                 + juce::String(before, 2) + " half size enlarged").toStdString());
}

// A knob and a toggle changed: the window repainted only where the panel marked (mapped through the
// port's zoom and the window's scale) equals a full repaint, at the window's own scale and at a
// display scale of 2.
TEST_F(PanelPicture, AClippedRepaintThroughThePortEqualsAFullOne)
{
    auto& view = editor->panel();
    view.stopTimer();
    for (const float displayScale : {1.0f, 2.0f})
    {
        juce::RectangleList<int> dirty;
        view.collectChanges(dirty);
        paintWindow(displayScale);
        view.photoCache().waitForJobs();
        auto before = paintWindow(displayScale);
        for (const auto& change : {std::make_pair("vcf1_res", displayScale > 1.0f ? 0.1f : 0.9f),
                                   std::make_pair("adsr1_mode", displayScale > 1.0f ? 0.0f : 2.0f)})
        {
            auto* p = proc->parameter(change.first);
            p->setValueNotifyingHost(p->convertTo0to1(change.second));
            dirty.clear();
            view.collectChanges(dirty);
            ASSERT_FALSE(dirty.isEmpty()) << change.first;
            juce::RectangleList<int> areas;
            for (const auto& r : dirty)
                areas.add(editor->getLocalArea(&view, r.toFloat()).getSmallestIntegerContainer());
            const auto full = paintWindow(displayScale);
            const auto clipped = paintWindow(displayScale, &before, &areas);
            int differing = 0, changed = 0;
            for (int y = 0; y < full.getHeight(); ++y)
                for (int x = 0; x < full.getWidth(); ++x)
                {
                    const auto a = full.getPixelAt(x, y), b = clipped.getPixelAt(x, y);
                    differing += std::abs(a.getRed() - b.getRed()) > 1 || std::abs(a.getGreen() - b.getGreen()) > 1
                                         || std::abs(a.getBlue() - b.getBlue()) > 1
                                     ? 1
                                     : 0;
                    changed += before.getPixelAt(x, y) != a ? 1 : 0;
                }
            EXPECT_GT(changed, 0) << change.first << " drew nothing new at " << displayScale;
            EXPECT_EQ(differing, 0) << change.first << " at display scale " << displayScale;
            before = full;
        }
    }
}
// Lit lamps, the VU needles and a hanging cable, scrolled by 0.4 of a pixel: the photograph moves by
// a whole device pixel or not at all, and everything drawn over it moves with it, so the second
// window is the first shifted by whole rows, at the window's scale and at a display scale of 2.
TEST_F(PanelPicture, LampsNeedlesAndCablesKeepToThePhotographAtAFractionalScroll)
{
    auto& view = editor->panel();
    view.stopTimer();
    for (auto& level : ProcessorProbe::published(*proc).level)
        level.store(0.8f);
    proc->setCables({{jk700::find("vco1_saw"), jk700::find("vcf1_in"), "red"}});
    juce::RectangleList<int> dirty;
    for (int tick = 0; tick < 400; ++tick)
        view.stepRopes(1.0f / 30.0f, dirty);
    ASSERT_TRUE(view.cableList().front().rope.atRest());

    auto& port = editor->viewport();
    const auto shown = editor->getLocalArea(&port, port.getLocalBounds());
    for (const float displayScale : {1.0f, 2.0f})
    {
        editor->showView(1, false);
        paintWindow(displayScale);
        view.photoCache().waitForJobs();
        const auto first = paintWindow(displayScale);
        port.scrollBy(-0.4f);
        const auto second = paintWindow(displayScale);

        // The rows of the port's inside, away from its edges and the rows scrolled in.
        const auto inside = (shown.toFloat() * displayScale).toNearestInt().reduced(4, 8);
        auto mismatches = [&](int shift) {
            int n = 0;
            for (int y = inside.getY(); y < inside.getBottom(); ++y)
                for (int x = inside.getX(); x < inside.getRight(); ++x)
                {
                    const auto a = first.getPixelAt(x, y - shift), b = second.getPixelAt(x, y);
                    n += std::abs(a.getRed() - b.getRed()) > 1 || std::abs(a.getGreen() - b.getGreen()) > 1
                                 || std::abs(a.getBlue() - b.getBlue()) > 1
                             ? 1
                             : 0;
                }
            return n;
        };
        // Whichever whole shift the photograph took, the rest took the same.
        int best = mismatches(0), shift = 0;
        for (int s = 1; s <= 2 * int(displayScale); ++s)
            if (const int n = mismatches(-s); n < best)
                best = n, shift = -s;
        EXPECT_EQ(best, 0) << "at display scale " << displayScale << ", shifted " << shift << " rows";
    }
}
} // namespace
