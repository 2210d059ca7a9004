// Patching by hand: cables pulled, picked up, moved, stacked, replaced, refused and cleared with
// the mouse, the colours they take, and ropes that fall, swing and come to rest, stay sane under a
// shaking hand, and cost no repaint once they hang still.
#include "GestureFixture.h"
#include "panel/ScreenImage700.h"

#include <cmath>

namespace
{
using Mods = juce::ModifierKeys;
const Mods kShift = Mods(Mods::leftButtonModifier | Mods::shiftModifier);

struct Wire
{
    const char* src;
    const char* dst;
};
} // namespace

class Patch : public Gestures
{
protected:
    void patch(const char* from, const char* to, Mods mods = Mods::leftButtonModifier)
    {
        drag(socket(from), socket(to), 6, mods);
    }

    // The processor's cables as jack names.
    std::vector<std::pair<std::string, std::string>> wires() const
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& c : proc->cablesSnapshot())
            out.emplace_back(jk700::jacks[c.src].id, jk700::jacks[c.dst].id);
        return out;
    }

    static std::vector<std::pair<std::string, std::string>> expect(std::initializer_list<Wire> list)
    {
        std::vector<std::pair<std::string, std::string>> out;
        for (const auto& w : list)
            out.emplace_back(w.src, w.dst);
        return out;
    }

    // Steps every rope as the 30 Hz tick does; the area it asked to repaint.
    juce::RectangleList<int> tick()
    {
        juce::RectangleList<int> dirty;
        view->stepRopes(1.0f / 30.0f, dirty);
        return dirty;
    }

    bool ropeFinite(const PanelView700::Rope& r) const
    {
        for (const auto& p : r.points)
            if (!std::isfinite(p.x) || !std::isfinite(p.y))
                return false;
        return true;
    }
};

TEST_F(Patch, ACablePulledFromAJackIsPluggedWhereItIsDropped)
{
    patch("vco1_saw", "vco2_sync");
    EXPECT_EQ(wires(), expect({{"vco1_saw", "vco2_sync"}}));
    ASSERT_EQ(view->cableList().size(), 1u);
    EXPECT_FALSE(view->isCarrying());

    // Pulled from the input and dropped on an output, the output is still its source.
    patch("vcf1_in", "vcf1_out");
    EXPECT_EQ(wires(), expect({{"vco1_saw", "vco2_sync"}, {"vcf1_out", "vcf1_in"}}));
}

TEST_F(Patch, ThePlugInAnInputIsPickedUpMovedOrThrownAway)
{
    patch("vco1_saw", "vco2_sync");
    patch("vco2_sync", "vcf1_in");
    EXPECT_EQ(wires(), expect({{"vco1_saw", "vcf1_in"}}));
    EXPECT_EQ(view->cableList().front().color, "red") << "a moved cable keeps its colour";

    press(socket("vcf1_in"));
    EXPECT_TRUE(wires().empty()) << "a carried plug is out of the patch";
    EXPECT_EQ(view->carriedFrom(), jk700::find("vco1_saw"));
    release(socket("vcf1_in") + juce::Point<float>(300, 300));
    EXPECT_TRUE(wires().empty()) << "dropped on bare panel, it is gone";
}

TEST_F(Patch, AnOutputGivesUpItsLatestCableOrStacksAnotherWithShift)
{
    patch("vco1_saw", "vco2_sync");
    patch("vco1_saw", "vcf1_in", kShift);
    EXPECT_EQ(wires(), expect({{"vco1_saw", "vco2_sync"}, {"vco1_saw", "vcf1_in"}}));

    // Without shift the latest one comes out, and is plugged elsewhere.
    patch("vco1_saw", "vco2_saw");
    EXPECT_EQ(wires(), expect({{"vco1_saw", "vco2_sync"}, {"vco2_saw", "vcf1_in"}}));
}

TEST_F(Patch, ASecondCableIntoAnInputReplacesTheFirst)
{
    patch("vco1_saw", "vcf1_in");
    patch("vco2_saw", "vcf1_in");
    EXPECT_EQ(wires(), expect({{"vco2_saw", "vcf1_in"}}));
}

TEST_F(Patch, APopupClickOnAJackPullsOutAllItsCables)
{
    for (const auto mods : {Mods(Mods::rightButtonModifier), Mods(Mods::leftButtonModifier | Mods::ctrlModifier),
                            Mods(Mods::leftButtonModifier | Mods::altModifier)})
    {
        patch("vco1_saw", "vco2_sync");
        patch("vco1_saw", "vcf1_in", kShift);
        patch("vco2_saw", "vco1_pwm");
        press(socket("vco1_saw"), mods);
        release(socket("vco1_saw"), mods);
        EXPECT_EQ(wires(), expect({{"vco2_saw", "vco1_pwm"}}));
        EXPECT_FALSE(view->isCarrying());
        proc->setCables({});
    }
}

TEST_F(Patch, JacksThatCannotBeJoinedShowNoRingAndJoinNothing)
{
    struct Case { const char* from; const char* to; bool joins; };
    for (const auto& k : {Case{"vco1_saw", "vco2_saw", false}, Case{"vco2_sync", "vcf1_in", false},
                          Case{"mult1_1", "mult1_3", false}, Case{"vco1_saw", "vco1_saw", false},
                          Case{"mult1_1", "mult2_1", true}, Case{"vco1_saw", "mult1_2", true},
                          Case{"mult2_4", "vcf1_in", true}})
    {
        SCOPED_TRACE(std::string(k.from) + " to " + k.to);
        proc->setCables({});
        press(socket(k.from));
        move(socket(k.to));
        EXPECT_EQ(view->dropJack(), k.joins ? jk700::find(k.to) : -1);
        release(socket(k.to));
        EXPECT_EQ(proc->cablesSnapshot().size(), k.joins ? 1u : 0u);
    }
}

TEST_F(Patch, TwoMultsAreNotJoinedBackToEachOther)
{
    patch("mult2_2", "mult1_1"); // mult1 feeds mult2
    EXPECT_EQ(wires(), expect({{"mult1_1", "mult2_2"}}));
    patch("mult1_4", "mult2_5");
    EXPECT_EQ(wires(), expect({{"mult1_1", "mult2_2"}})) << "mult2 feeding mult1 would close a loop";
}

TEST_F(Patch, NewCablesTakeTheColoursInTurn)
{
    const char* outs[] = {"vco1_saw", "vco2_saw", "vcf1_out", "lfo2_out", "vco1_saw", "vco2_saw", "vcf1_out"};
    const char* ins[] = {"vco2_sync", "vcf1_in", "vco1_pwm", "mult1_1", "mult1_2", "mult1_3", "mult1_4"};
    for (int i = 0; i < 7; ++i)
        patch(outs[i], ins[i], kShift); // shift: a new cable even from an output already in use
    juce::StringArray colours;
    for (const auto& c : proc->cablesSnapshot())
        colours.add(c.color);
    EXPECT_EQ(colours, juce::StringArray({"red", "yellow", "blue", "green", "white", "black", "red"}));
    // A pick-up is no new cable.
    patch("mult1_4", "mult1_5");
    patch("vco1_saw", "vcf1_in", kShift);
    EXPECT_EQ(proc->cablesSnapshot().back().color, "yellow");
}

TEST_F(Patch, ANewRopeFallsSwingsAndComesToRestThenCostsNothing)
{
    patch("vco1_saw", "vcf1_in");
    ASSERT_EQ(view->cableList().size(), 1u);
    int ticks = 0;
    while (!view->cableList().front().rope.atRest() && ticks < 150)
    {
        EXPECT_FALSE(tick().isEmpty()) << "a moving rope repaints";
        ++ticks;
    }
    EXPECT_LT(ticks, 150) << "at rest within five seconds";
    EXPECT_GT(ticks, 3) << "it swings a little first";
    EXPECT_TRUE(tick().isEmpty());
    EXPECT_TRUE(tick().isEmpty());

    // The rope survives a rebuild that keeps its cable, so it stays at rest.
    patch("vco2_saw", "vco2_sync");
    EXPECT_TRUE(view->cableList().front().rope.atRest());
}

// Long ropes crossing the panel swing while a plug is carried over them: painting only what each
// tick marked, rectangle by rectangle or all at once as a window does, over the picture before it
// gives the picture a full repaint gives.
TEST_F(Patch, ARepaintOfWhatMovingRopesMarkedEqualsAFullRepaint)
{
    patch("ps1_out1", "vca2_in");
    patch("kb_cv1", "step11_in");
    patch("vco1_sine", "vcf2_in");
    press(socket("lfo1_out"));
    auto before = paintAll();
    for (int t = 0; t < 6; ++t)
    {
        move(socket("lfo1_out") + juce::Point<float>(40.0f + 60.0f * float(t), -30.0f * float(t)));
        const auto dirty = tick();
        ASSERT_FALSE(dirty.isEmpty()) << "tick " << t;
        const auto after = paintAll();
        EXPECT_GT(compare(before, after, 8).count, 100) << "tick " << t << ": the ropes moved";
        // A sprite that the clip's edges cut into several runs is resampled along each run on its
        // own, which may shift a pixel by two steps in 255; anything left behind differs by far more.
        EXPECT_EQ(compare(paintOver(before, dirty), after, 2).count, 0) << "tick " << t << ", by rectangle";
        const auto diff = compare(paintOverAtOnce(before, dirty), after, 2);
        EXPECT_EQ(diff.count, 0) << "tick " << t << ", at once: differs in " << diff.area.toString();
        before = after;
    }
    release(socket("vcf1_in"));
}

// The panel writes its own pixels where it can: the photograph, the sprites, and the cables from a
// rasteriser of their own. The framework's renderer, which draws everything when the clip is not
// made of rectangles, gives the same picture around three swinging cables: pixel for pixel but for
// the cables' smoothed edges, which differ by a few steps in 255 and never by much, at the view's
// own scale and at twice it. Drawn in the window's own layout, the pixels are the same again.
TEST_F(Patch, ThePanelsOwnPixelsMatchTheRenderersDrawing)
{
    patch("vco1_saw", "vcf1_in");
    patch("ps1_out1", "vca2_in");
    patch("kb_cv1", "step11_in");
    for (int t = 0; t < 4; ++t)
        tick();
    juce::Rectangle<int> area;
    for (const auto& c : view->cableList())
        area = area.getUnion(c.curve.getBounds().expanded(24.0f).getSmallestIntegerContainer());
    area = area.getIntersection(view->getLocalBounds());
    ASSERT_FALSE(area.isEmpty());

    for (const float scale : {1.0f, 2.0f})
    {
        auto paint = [&](bool throughRenderer, bool bare, bool windowLayout = false) {
            const int w = juce::roundToInt(float(area.getWidth()) * scale), h = juce::roundToInt(float(area.getHeight()) * scale);
            auto image = windowLayout ? screenimage700::make(w, h) : juce::Image(juce::Image::ARGB, w, h, true);
            juce::Graphics g(image);
            g.addTransform(juce::AffineTransform::translation(-area.toFloat().getPosition()).scaled(scale));
            if (throughRenderer)
            {
                juce::Path clip;
                clip.addRectangle(area.toFloat());
                g.reduceClipRegion(clip);
            }
            else
                g.reduceClipRegion(area);
            const auto cables = proc->cablesSnapshot();
            if (bare)
            {
                proc->setCables({});
                view->rebuildCables();
            }
            view->paintEntireComponent(g, true);
            if (bare)
            {
                proc->setCables(cables);
                view->rebuildCables();
            }
            return image;
        };
        paint(false, false);
        view->photoCache().waitForJobs();
        // (The bare panel last: taking the cables away and back hangs them afresh.)
        const auto own = paint(false, false), renderer = paint(true, false);
        const auto windowLayout = paint(false, false, true).convertedToFormat(juce::Image::ARGB);
        const auto bare = paint(false, true);
        const int cable = compare(bare, renderer, 8).count;
        ASSERT_GT(cable, 2000) << "the cables drew little at scale " << scale;
        // Smoothing apart, every pixel agrees: a few edge pixels differ by more than 8 steps, hardly
        // any by more than 24 (a shadow half a pixel off makes hundreds), none by a third.
        EXPECT_LT(compare(own, renderer, 8).count, cable / 100) << "at scale " << scale;
        EXPECT_LT(compare(own, renderer, 24).count, cable / 5000) << "at scale " << scale;
        EXPECT_EQ(compare(own, renderer, 80).count, 0) << "at scale " << scale;
        // In the window's own layout (four pixels at a time) the pixels are the same.
        EXPECT_EQ(compare(windowLayout, own).count, 0) << "at scale " << scale;
    }
}

// A plugged cable darkens the panel below and to the right of its curve with its shadow, the whole
// shadow: drawing only inside the area a cable can reach must not cut it off.
TEST_F(Patch, ACableCastsItsWholeShadow)
{
    const auto bare = paintAll();
    patch("vco1_saw", "vcf1_in");
    const auto curve = view->cableList().front().curve.getBounds();
    const auto cabled = paintAll();
    const auto drawn = compare(bare, cabled).area;
    const float w = 2.6f * 2.0f; // the cable's width: 2.6 mm at two view pixels per mm
    // The shadow lies 6 px right and 11 px down, 2.4 widths wide; its smoothed edge may fade out a
    // pixel early.
    EXPECT_GE(float(drawn.getBottom()), curve.getBottom() + 11.0f + 1.2f * w - 1.0f) << drawn.toString();
    EXPECT_GE(float(drawn.getRight()), curve.getRight() + 6.0f + 1.2f * w - 1.0f) << drawn.toString();
    EXPECT_LE(float(drawn.getBottom()), curve.getBottom() + 11.0f + 1.2f * w + 3.0f) << drawn.toString();
}

TEST_F(Patch, OnlyTheCarriedRopeAndMovingRopesAreSteppedWhileCarrying)
{
    patch("vco1_saw", "vcf1_in");
    for (int i = 0; i < 150; ++i)
        tick();
    ASSERT_TRUE(view->cableList().front().rope.atRest());
    const auto still = view->cableList().front().rope.points;

    press(socket("vco2_saw"));
    move(socket("vco2_saw") + juce::Point<float>(80, 40));
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(tick().isEmpty());
    EXPECT_EQ(view->cableList().front().rope.points, still);
    release(socket("vco2_saw") + juce::Point<float>(80, 40));
}

TEST_F(Patch, AShakingDragKeepsTheRopeFinite)
{
    press(socket("vco1_saw"));
    for (int i = 0; i < 300; ++i)
    {
        const float x = (i % 2 == 0) ? 5.0f : float(view->getWidth() - 5);
        const float y = (i % 3 == 0) ? 5.0f : float(view->getHeight() - 5);
        move({x, y});
        juce::RectangleList<int> dirty;
        view->stepRopes(0.001f + 0.05f * float(i % 7) / 6.0f, dirty);
        ASSERT_TRUE(ropeFinite(view->carriedRope())) << "tick " << i;
    }
    release(socket("vcf1_in"));
    ASSERT_EQ(view->cableList().size(), 1u);
    EXPECT_TRUE(ropeFinite(view->cableList().front().rope));
}

TEST_F(Patch, EscapePutsACarriedCableBackAndDropsANewOne)
{
    patch("vco1_saw", "vco2_sync");
    patch("vco2_saw", "vcf1_in");
    const auto before = wires();
    press(socket("vco2_sync"));
    move(socket("vco2_sync") + juce::Point<float>(100, 0));
    ASSERT_EQ(proc->cablesSnapshot().size(), 1u);
    EXPECT_TRUE(view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey)));
    EXPECT_FALSE(view->isCarrying());
    EXPECT_EQ(wires(), before) << "back in its place in the list";
    release(socket("vco2_sync") + juce::Point<float>(100, 0));
    EXPECT_EQ(wires(), before) << "the release after Escape drops nothing";

    press(socket("lfo2_out"));
    view->keyPressed(juce::KeyPress(juce::KeyPress::escapeKey));
    release(socket("mult1_1"));
    EXPECT_EQ(wires(), before);
}

TEST_F(Patch, ClosingThePanelPutsACarriedCableBack)
{
    patch("vco1_saw", "vco2_sync");
    press(socket("vco2_sync"));
    move(socket("vco2_sync") + juce::Point<float>(100, 0));
    ASSERT_TRUE(proc->cablesSnapshot().empty());
    proc->onCablesChanged = nullptr; // as the editor does on its way out
    view.reset();
    EXPECT_EQ(wires(), expect({{"vco1_saw", "vco2_sync"}}));
}

TEST_F(Patch, TheCarriedCableIsDrawn)
{
    const auto before = paintAll();
    press(socket("vco1_saw"));
    move(socket("vco1_saw") + juce::Point<float>(120, 60));
    tick();
    const auto carrying = paintAll();
    EXPECT_GT(compare(before, carrying, 8).count, 200);
    release(socket("vco1_saw") + juce::Point<float>(120, 60));
    EXPECT_EQ(compare(before, paintAll(), 0).count, 0) << "dropped in the air, nothing is left";
}
