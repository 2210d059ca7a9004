// What the panel repaints and how: a tick with nothing changed repaints nothing, a changed control
// repaints only its own area, and painting just those areas over the previous picture gives the
// same pixels as painting everything. Lamps, needles, held keys and the bender lever follow the
// values the audio thread publishes.
#include "PanelTestSupport.h"
#include "../processor/ProcessorProbe.h"
#include "PanelViewFixture.h"

#include <algorithm>
#include <cstdlib>
#include <functional>

namespace
{
using Refresh = PanelViewFixture;

TEST_F(Refresh, TheFirstTickPaintsEverythingThenNothingChanges)
{
    EXPECT_FALSE(changes().isEmpty());
    EXPECT_TRUE(changes().isEmpty());
}

TEST_F(Refresh, AChangeBelowOneDrawnStepRepaintsNothing)
{
    changes();
    set("vcf1_cutoff", 0.5f);
    changes();
    set("vcf1_cutoff", 0.5f + 0.1f / 4000.0f);
    EXPECT_TRUE(changes().isEmpty());
}

struct ChangeCase
{
    const char* id;
    float plain;
};

// A knob, a fine knob, a fader, a horizontal fader, a switch, a lever, toggles with two and three
// positions: after each change only that control's area is repainted, and the repainted areas
// over the old picture equal a full repaint.
TEST_F(Refresh, OnlyTheChangedControlIsRepaintedAndTheResultEqualsAFullPaint)
{
    const ChangeCase cases[] = {{"vcf1_res", 0.9f},   {"vco1_fine", 0.1f},   {"vcf1_cutoff", 0.05f},
                                {"pan_pos1", 0.9f},   {"vcf2_mode", 1.0f},   {"vco1_wave", 3.0f},
                                {"vco1_keycv", 1.0f}, {"adsr1_mode", 2.0f}, {"step3_div", 5.0f}};
    view->setSize(view->getWidth(), view->getHeight());
    changes();
    auto before = paintAll();
    for (const auto& c : cases)
    {
        set(c.id, c.plain);
        const auto dirty = changes();
        ASSERT_FALSE(dirty.isEmpty()) << c.id;
        const auto own = control(c.id).hit.expanded(40.0f).getSmallestIntegerContainer();
        EXPECT_TRUE(own.contains(dirty.getBounds())) << c.id << " repainted " << dirty.getBounds().toString();

        const auto after = paintAll();
        EXPECT_GT(differingPixels(before, after), 0) << c.id << " drew nothing new";
        // The framework's renderer may blend the last pixel of a sprite cut by the clip's edge one
        // step (1/255) differently from the same pixel inside a longer run: no more than that.
        const auto diff = compare(paintOver(before, dirty), after, 1);
        EXPECT_EQ(diff.count, 0) << c.id << " differs in " << diff.area.toString() << ", repainted "
                                 << dirty.getBounds().toString();
        before = after;
    }
}

TEST_F(Refresh, ALampThatFallsFromAGlimmerToDarkIsRepainted)
{
    auto& lfo = ProcessorProbe::published(*proc).level[EngineDisplay700::kLfo1];
    lfo.store(0.1f); // below one eighth: the same step as dark if steps were all that counted
    changes();
    const auto lit = paintAll();
    lfo.store(0.0f);
    const auto dirty = changes();
    ASSERT_FALSE(dirty.isEmpty());
    const auto dark = paintAll();
    EXPECT_GT(differingPixels(lit, dark), 0);
    EXPECT_EQ(differingPixels(paintOver(lit, dirty), dark), 0);
}

TEST_F(Refresh, PowerOffDarkensEveryLamp)
{
    ProcessorProbe::published(*proc).running.store(1);
    ProcessorProbe::published(*proc).level[EngineDisplay700::kLfo2].store(1.0f);
    EXPECT_EQ(view->ledAmount("power"), 1.0f);
    EXPECT_EQ(view->ledAmount("seq_start"), 1.0f);
    EXPECT_EQ(view->ledAmount("step1"), 1.0f);
    EXPECT_EQ(view->ledAmount("ser_a"), 1.0f);
    EXPECT_EQ(view->ledAmount("ser_b"), 0.0f);
    ProcessorProbe::published(*proc).power.store(0);
    for (const auto& led : view->ledList())
        EXPECT_EQ(view->ledAmount(led.id), 0.0f) << led.id;
}

TEST_F(Refresh, TheGreenLampGoesDarkWhileTheRedOneIsLit)
{
    ProcessorProbe::published(*proc).level[EngineDisplay700::kVcf1Signal].store(3.0f);
    EXPECT_EQ(view->ledAmount("vcf1_sig"), 1.0f);
    ProcessorProbe::published(*proc).level[EngineDisplay700::kVcf1Overload].store(0.8f);
    EXPECT_EQ(view->ledAmount("vcf1_sig"), 0.0f);
    EXPECT_FLOAT_EQ(view->ledAmount("vcf1_over"), 0.8f);
}

TEST_F(Refresh, NeedlesHeldKeysAndTheBenderRepaintWhatTheyCover)
{
    struct Published
    {
        const char* what;
        std::function<void(KalvexProcessor&)> change;
    };
    const Published cases[] = {
        {"left meter", [](KalvexProcessor& p) { ProcessorProbe::published(p).level[EngineDisplay700::kMeterL].store(1.0f); }},
        {"right meter at full scale", [](KalvexProcessor& p) { ProcessorProbe::published(p).level[EngineDisplay700::kMeterR].store(2.0f); }},
        {"held key", [](KalvexProcessor& p) { ProcessorProbe::published(p).heldKeys[60].store(1); }},
        {"bender", [](KalvexProcessor& p) { ProcessorProbe::published(p).bender.store(-0.8f); }},
    };
    changes();
    auto before = paintAll();
    for (const auto& c : cases)
    {
        c.change(*proc);
        const auto dirty = changes();
        ASSERT_FALSE(dirty.isEmpty()) << c.what;
        const auto after = paintAll();
        EXPECT_GT(differingPixels(before, after), 0) << c.what;
        const auto diff = compare(paintOver(before, dirty), after);
        EXPECT_EQ(diff.count, 0) << c.what << " differs in " << diff.area.toString() << ", repainted "
                                 << dirty.getBounds().toString();
        before = after;
    }
}

TEST_F(Refresh, TheWheelReadoutShowsThenGoesWithOneFullRepaint)
{
    const auto& cutoff = control("vcf1_cutoff");
    changes();
    const auto plain = paintAll();
    view->holdReadout(&cutoff, 2);
    const auto shown = paintAll();
    const auto box = view->readoutArea(cutoff).getSmallestIntegerContainer();
    EXPECT_GT(differingPixels(plain.getClippedImage(box), shown.getClippedImage(box)), 0);
    EXPECT_TRUE(cutoff.hit.getY() - box.getBottom() >= 3.0f);
    view->timerCallback();
    view->timerCallback();
    EXPECT_EQ(differingPixels(plain, paintAll()), 0);
}

// The readout stays inside the part of the panel that the window shows.
TEST_F(Refresh, TheReadoutIsClampedToTheVisiblePart)
{
    juce::Component window;
    window.setSize(900, 500);
    window.addAndMakeVisible(*view);
    view->setTransform(juce::AffineTransform::translation(0, -600.0f));
    const juce::Rectangle<float> seen(0, 600, 900, 500);
    for (const auto& c : view->controls())
    {
        if (c.param < 0 || (c.kind != PanelView700::Knob && c.kind != PanelView700::Slider) || !seen.intersects(c.hit))
            continue;
        const auto box = view->readoutArea(c);
        EXPECT_TRUE(seen.reduced(3.9f).contains(box)) << c.id << " " << box.toString();
    }
    window.removeChildComponent(view.get());
}

// Artwork whose lever has one position and whose fader ends coincide paints without dividing by
// zero: each stands at its only place.
TEST(RefreshDegenerate, OnePositionAndZeroTravelPaintInPlace)
{
    const juce::String json = R"({"background": {"width": 200, "height": 200},
        "layout": {"levers": [{"id": "vco1_wave", "x": 10, "y0": 20, "y1": 20, "positions": 1}],
                   "sliders": [{"id": "vcf1_cutoff", "x": 20, "y0": 20, "y1": 20}],
                   "knobs": [{"id": "vco1_range", "x": 30, "y": 20, "d": 10, "steps": 1, "size": "KS"}],
                   "switches": [{"id": "vcf2_mode", "x": 40, "y": 20, "positions": 1, "length": 4}]},
        "sprites": {"lever": {"size": 8}, "fader_v": {"size": 8}, "nub_v": {"size": 8}}})";
    juce::Image dot(juce::Image::ARGB, 8, 8, true), photo(juce::Image::RGB, 200, 200, true);
    juce::Graphics(dot).fillAll(juce::Colours::red);
    juce::Graphics(photo).fillAll(juce::Colours::grey);
    const Assets700 art(paneltest::lookupOf({{"ui_json", paneltest::text(json)},
                                             {"bg_jpg", paneltest::png(photo)},
                                             {"lever_png", paneltest::png(dot)},
                                             {"fader_v_png", paneltest::png(dot)},
                                             {"nub_v_png", paneltest::png(dot)}}));
    KalvexProcessor proc;
    PanelView700 view(proc, art);
    view.stopTimer();
    ASSERT_EQ(view.controls().size(), 4u);
    const auto image = view.createComponentSnapshot(view.getLocalBounds());
    for (const auto* id : {"vco1_wave", "vcf1_cutoff"})
    {
        const auto& c = *std::find_if(view.controls().begin(), view.controls().end(),
                                      [id](const PanelView700::Ctl& k) { return k.id == id; });
        const auto at = art.panelToView(c.x, c.y0, 0).toInt();
        EXPECT_EQ(image.getPixelAt(at.x, at.y), juce::Colours::red) << id;
    }
}
} // namespace

namespace
{
// The repaint statistics: off unless switched on (the automation hooks do that for
// KALVEX_DEBUGPAINT=1), and then one line per 80 ticks reports what was repainted, per second.
TEST(RepaintStatistics, PrintOnlyWhenSwitchedOn)
{
    KalvexProcessor proc;
    for (const bool on : {false, true})
    {
        PanelView700 view(proc);
        view.stopTimer();
        if (on)
            view.setPaintStatistics(true);
        testing::internal::CaptureStdout();
        for (int tick = 0; tick < 80; ++tick)
            view.timerCallback();
        const juce::String out = testing::internal::GetCapturedStdout();
        if (!on)
        {
            EXPECT_TRUE(out.isEmpty()) << out;
            continue;
        }
        const auto lines = juce::StringArray::fromLines(out.trim());
        ASSERT_EQ(lines.size(), 1) << out;
        EXPECT_TRUE(lines[0].startsWith("paint: ")) << out;
        EXPECT_TRUE(lines[0].contains(" rects, ") && lines[0].contains(" kpx/s; ctl ")) << out;
        // The first tick repainted every control once.
        EXPECT_EQ(lines[0].fromFirstOccurrenceOf("ctl ", false, false).getIntValue(),
                  static_cast<int>(view.controls().size()));
    }
}
} // namespace
