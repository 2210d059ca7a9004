// The embedded layout description against the instrument's tables: every panel parameter has
// exactly one control with its step count, the panel view can reach every control, jack and key
// (nothing overlaps, nothing sits off the panel or outside its module), the jacks are where the
// engine's table says, and the editor's views frame what it expects.
#include "PanelTestSupport.h"

#include "engine/Jacks700.h"
#include "state/Params700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace
{
using paneltest::num;
using paneltest::records;

// The kinds whose records stand for a panel parameter. Buttons can be pressed too but are not
// parameters, so allHits adds them itself.
const char* const kControlKinds[] = {"knobs", "sliders", "switches", "toggles", "levers"};

// Takes a position in the layout's own units and returns view pixels, the space in which hit areas
// and jack distances are compared.
juce::Point<float> P(float x, float y, float z)
{
    return Assets700::get().panelToView(x, y, z);
}

// a must be the left and upper corner, since the width and height are plain differences and a
// swapped pair would make them negative.
juce::Rectangle<float> between(juce::Point<float> a, juce::Point<float> b)
{
    return {a.x, a.y, b.x - a.x, b.y - a.y};
}

// The hit area the panel view builds for a record, in view pixels.
juce::Rectangle<float> hitArea(const juce::String& kind, const juce::var& r)
{
    // Turns a length in layout units into view pixels. The half is the same one that makes the
    // view half the asset's width and height in the tests below.
    const float s = Assets700::get().pxmm * 0.5f;
    if (kind == "knobs")
    {
        // A knob's square is its diameter plus a margin in pixels on each side: 1 for size KF, 3
        // for the others. The smaller margin helps a fine knob's area stay inside that of the
        // pitch knob around it.
        const float side = num(r, "d") * s + 2.0f * (r["size"].toString() == "KF" ? 1.0f : 3.0f);
        return juce::Rectangle<float>(side, side).withCentre(P(num(r, "x"), num(r, "y"), 6));
    }
    if (kind == "sliders")
    {
        // A horizontal slider's record has x0, x1 and one y, an upright one has y0, y1 and one x,
        // so the flag must be read before the coordinates. The two corners are projected with
        // different z, 6 and 0.
        if (static_cast<bool>(r["horiz"]))
            return between(P(num(r, "x0") - 5, num(r, "y") - 4, 6), P(num(r, "x1") + 5, num(r, "y") + 4, 0));
        return between(P(num(r, "x") - 4.6f, num(r, "y0") - 4, 6), P(num(r, "x") + 4.6f, num(r, "y1") + 4, 0));
    }
    if (kind == "switches")
    {
        const bool vertical = r["orient"].toString() == "v";
        // The length runs along the direction of travel and the width is fixed. An upright switch
        // of length 10 reaches 6.5 units up and down and 3.4 to each side; a sideways one swaps
        // the two.
        const float along = num(r, "length") * 0.5f + 1.5f, across = 3.4f;
        const float dx = vertical ? across : along, dy = vertical ? along : across;
        return between(P(num(r, "x") - dx, num(r, "y") - dy, 3), P(num(r, "x") + dx, num(r, "y") + dy, 0));
    }
    if (kind == "levers")
        return between(P(num(r, "x") - 3.6f, num(r, "y0") - 4, 6), P(num(r, "x") + 3.6f, num(r, "y1") + 4, 0));
    // Toggles have one fixed size, 8 by 9 units, whatever their record says.
    if (kind == "toggles")
        return juce::Rectangle<float>(8 * s, 9 * s).withCentre(P(num(r, "x"), num(r, "y"), 4));
    // Whatever kind is left ends here, which for allHits means the buttons: the cap with one unit
    // added on each side.
    return juce::Rectangle<float>((num(r, "w") + 2) * s, (num(r, "h") + 2) * s).withCentre(P(num(r, "x"), num(r, "y"), 3));
}

// The size is kept beside the area because KF is how the overlap test recognises a fine knob.
struct Hit
{
    juce::String id, size;
    juce::Rectangle<float> area;
};

std::vector<Hit> allHits()
{
    std::vector<Hit> hits;
    for (const char* kind : {"knobs", "sliders", "switches", "toggles", "levers", "buttons"})
        for (const auto& r : records(kind))
            hits.push_back({r["id"].toString(), r["size"].toString(), hitArea(kind, r)});
    return hits;
}

// Three checks together make the match one to one: no id occurs twice, each id is found in the
// parameter table, and the number of ids equals the size of that table.
TEST(PanelLayout, ControlsAreExactlyThePanelParametersWithTheirStepCounts)
{
    std::set<juce::String> seen;
    for (const char* kind : kControlKinds)
        for (const auto& r : records(kind))
        {
            const juce::String id = r["id"];
            EXPECT_TRUE(seen.insert(id).second) << "twice: " << id;
            const int p = findPanelParam700(id.toRawUTF8());
            // Has to stop the test, because p is used as an index on the next line.
            ASSERT_GE(p, 0) << id << " is no panel parameter";
            // A step count below 1 means continuous and is compared as 0. Knobs record theirs as
            // "steps", the other kinds as "positions"; a record without the property reads as 0
            // and so passes only for a continuous parameter.
            const int steps = panelParam700(p).steps < 1 ? 0 : panelParam700(p).steps;
            const int recorded = juce::String(kind) == "knobs" ? static_cast<int>(r["steps"]) : static_cast<int>(r["positions"]);
            EXPECT_EQ(recorded, steps) << id;
            if (juce::String(kind) != "knobs" && juce::String(kind) != "sliders")
            {
                EXPECT_GE(steps, 2) << id << " must be a switch-type parameter";
            }
            if (juce::String(kind) == "sliders")
            {
                EXPECT_EQ(steps, 0) << id << " must be continuous";
            }
        }
    EXPECT_EQ(seen.size(), static_cast<size_t>(kNumPanelParams700));
}

TEST(PanelLayout, EveryKindHasItsCount)
{
    // Fixed totals, so that a record lost from or added to the layout shows up even where the
    // other tests merely loop over what is there. The first five kinds add up to 219, the
    // parameters 0 to 218 of the order test below.
    const std::pair<const char*, int> counts[] = {{"knobs", 91}, {"sliders", 68}, {"switches", 27}, {"toggles", 28},
                                                  {"levers", 5},  {"buttons", 20}, {"leds", 34},     {"meters", 2},
                                                  {"keylist", 61}, {"jacks", 137}};
    for (const auto& [kind, n] : counts)
        EXPECT_EQ(records(kind).size(), n) << kind;
}

// The order within each kind is part of the format: the panel keeps it for hit tests and painting.
TEST(PanelLayout, RecordsFollowTheFileOrder)
{
    std::vector<int> knobs;
    for (int i = 0; i < 28; ++i)
        knobs.push_back(i);
    // The parameter table goes step by step, five parameters each from index 28, while the layout
    // goes channel by channel. Channel 0 therefore gives 28, 33, 38 up to 83, and channel 4 gives
    // 32, 37 up to 87; 88 to 90 follow.
    for (int channel = 0; channel < 5; ++channel) // A, B, C, divide, fine: step 1 to 12 each
        for (int n = 0; n < 12; ++n)
            knobs.push_back(28 + 5 * n + channel);
    for (int i = 88; i <= 90; ++i)
        knobs.push_back(i);
    // Both ends are included: range(91, 158) is 68 indices, the number of sliders.
    const auto range = [](int a, int b) {
        std::vector<int> v;
        for (int i = a; i <= b; ++i)
            v.push_back(i);
        return v;
    };
    const std::pair<const char*, std::vector<int>> order[] = {
        {"knobs", knobs}, {"sliders", range(91, 158)}, {"switches", range(159, 185)},
        {"toggles", range(186, 213)}, {"levers", range(214, 218)}};
    for (const auto& [kind, indices] : order)
    {
        // The sizes must agree before the loop indexes the records by position.
        ASSERT_EQ(records(kind).size(), indices.size()) << kind;
        for (size_t i = 0; i < indices.size(); ++i)
            EXPECT_EQ(records(kind)[static_cast<int>(i)]["id"].toString(), panelParam700(indices[i]).id) << kind << " " << i;
    }

    // Buttons and lamps are compared with written-out names, since no parameter index gives their
    // order. The loops below append in file order: 5 + 12 + 3 buttons and 19 + 12 + 3 lamps.
    juce::StringArray buttons{"adsr_manual", "seq_start", "seq_continue", "seq_stop", "seq_end"};
    juce::StringArray leds{"rm_sig", "vcf1_over", "vcf1_sig", "vcf2_over", "vcf2_sig", "vca1_over", "vca1_sig",
                           "vca2_over", "vca2_sig", "lfo1", "lfo2", "ef", "power", "pshaper", "seq_start",
                           "seq_continue", "seq_stop", "seq_end", "seq_clock"};
    for (int n = 1; n <= 12; ++n)
    {
        buttons.add("step" + juce::String(n) + "_manual");
        leds.add("step" + juce::String(n));
    }
    for (const char* c : {"a", "b", "c"})
    {
        buttons.add(juce::String("ser_manual_") + c);
        leds.add(juce::String("ser_") + c);
    }
    for (const auto& [kind, ids] : {std::pair<const char*, juce::StringArray>{"buttons", buttons}, {"leds", leds}})
    {
        ASSERT_EQ(records(kind).size(), ids.size()) << kind;
        for (int i = 0; i < ids.size(); ++i)
            EXPECT_EQ(records(kind)[i]["id"].toString(), ids[i]) << kind;
    }
    EXPECT_EQ(records("meters")[0]["id"].toString(), "vu_l");
    EXPECT_EQ(records("meters")[1]["id"].toString(), "vu_r");
}

TEST(PanelLayout, SidewaysTogglesAreExactlyTheSelectorsThatMoveLeftAndRight)
{
    // Comparing whole sets catches both a selector that lost its sideways mark and another toggle
    // that gained one.
    const std::set<juce::String> expected{"vco2_syncmode", "vco3_syncmode", "vcf1_adsr", "vcf2_adsr",
                                          "vca1_exp",      "vca1_adsr",     "vca2_exp",  "vca2_adsr"};
    std::set<juce::String> sideways;
    for (const auto& r : records("toggles"))
        if (r["lpos"].toString() == "horizontal")
            sideways.insert(r["id"].toString());
    EXPECT_EQ(sideways, expected);
}

TEST(PanelLayout, EveryRecordLiesOnThePanel)
{
    // Limits in layout units with the edges included, the same 900 by 1090 that the "all" view
    // frames.
    const auto onPanel = [](float x, float y) { return x >= 0 && x <= 900 && y >= 0 && y <= 1090; };
    for (const char* kind : {"knobs", "switches", "toggles", "buttons", "leds", "jacks"})
        for (const auto& r : records(kind))
            EXPECT_TRUE(onPanel(num(r, "x"), num(r, "y"))) << kind << " " << r["id"].toString();
    // A slider has no single position, so both ends of its travel must lie on the panel.
    for (const auto& r : records("sliders"))
        if (static_cast<bool>(r["horiz"]))
            EXPECT_TRUE(onPanel(num(r, "x0"), num(r, "y")) && onPanel(num(r, "x1"), num(r, "y"))) << r["id"].toString();
        else
            EXPECT_TRUE(onPanel(num(r, "x"), num(r, "y0")) && onPanel(num(r, "x"), num(r, "y1"))) << r["id"].toString();
    for (const auto& r : records("levers"))
        EXPECT_TRUE(onPanel(num(r, "x"), num(r, "y0")) && onPanel(num(r, "x"), num(r, "y1"))) << r["id"].toString();
    // A meter is recorded by centre and size. Two opposite corners are enough for an upright
    // rectangle.
    for (const auto& r : records("meters"))
        EXPECT_TRUE(onPanel(num(r, "x") - num(r, "w") / 2, num(r, "y") - num(r, "h") / 2)
                    && onPanel(num(r, "x") + num(r, "w") / 2, num(r, "y") + num(r, "h") / 2)) << r["id"].toString();
    // Only the horizontal extent is checked here, so 0 stands in for y. The last condition rejects
    // a key of no or negative width.
    for (const auto& r : records("keylist"))
        EXPECT_TRUE(onPanel(num(r, "x0"), 0) && onPanel(num(r, "x1"), 0) && num(r, "x0") < num(r, "x1"));
    // And the hit areas stay inside the view.
    const juce::Rectangle<float> view(0, 0, Assets700::get().width * 0.5f, Assets700::get().height * 0.5f);
    // A record's centre can be on the panel while the margin around it sticks out, so the full
    // areas are checked as well, in view pixels this time.
    for (const auto& h : allHits())
        EXPECT_TRUE(view.contains(h.area)) << h.id;
}

TEST(PanelLayout, NoTwoHitAreasOverlapExceptEachFineKnobOnItsPitchKnob)
{
    const auto hits = allHits();
    int fineKnobs = 0;
    // Starting k after i visits each pair once, which the count of fine knobs relies on.
    for (size_t i = 0; i < hits.size(); ++i)
        for (size_t k = i + 1; k < hits.size(); ++k)
        {
            if (!hits[i].area.intersects(hits[k].area))
                continue;
            // If neither of the two is a KF knob, fine falls to hits[k], and the size test in
            // finePair still turns the pair down.
            const Hit& fine = hits[i].size == "KF" ? hits[i] : hits[k];
            const Hit& other = hits[i].size == "KF" ? hits[k] : hits[i];
            // The names must belong together as well: vco1_fine may lie on vco1_pitch but not on
            // vco2_pitch.
            const bool finePair = fine.size == "KF" && other.id == fine.id.replace("_fine", "_pitch");
            EXPECT_TRUE(finePair) << hits[i].id << " overlaps " << hits[k].id;
            if (finePair)
            {
                ++fineKnobs;
                // Containing the fine knob and sharing its centre leaves an even ring of the pitch
                // knob free around it to be grabbed.
                EXPECT_TRUE(other.area.contains(fine.area)) << fine.id;
                EXPECT_EQ(fine.area.getCentre(), other.area.getCentre()) << fine.id;
            }
        }
    // Without this count the test would also pass if the fine knobs lay beside their pitch knobs
    // and overlapped nothing.
    EXPECT_EQ(fineKnobs, 3);
}

// A press on a jack starts a cable before any control is tried, so a control over a jack's
// socket or plug would be partly unreachable.
TEST(PanelLayout, NoControlCoversAJack)
{
    const float s = Assets700::get().pxmm * 0.5f;
    for (const auto& h : allHits())
        for (int j = 0; j < jk700::kNumJacks; ++j)
        {
            const auto& jack = jk700::jacks[j];
            // Two circles per jack, because the projected point moves with z: radius 5.4 units
            // around the jack at z 3, and radius 3 around the same jack at topZ.
            for (const auto& [centre, radius] : {std::pair<juce::Point<float>, float>{P(jack.x, jack.y, 3), 5.4f * s},
                                                 {P(jack.x, jack.y, Assets700::get().topZ), 3.0f * s}})
            {
                // Clamping the circle's centre to the box gives the box's nearest point. For a box
                // from x 10 to 30 and a centre at x 40 on the same height that is x 30, a distance
                // of 10; a centre inside the box gives 0 and fails.
                const juce::Point<float> nearest(juce::jlimit(h.area.getX(), h.area.getRight(), centre.x),
                                                 juce::jlimit(h.area.getY(), h.area.getBottom(), centre.y));
                EXPECT_GE(nearest.getDistanceFrom(centre), radius) << h.id << " covers " << jack.id;
            }
        }
}

// Every control, lamp and meter sits inside the module its name belongs to.
TEST(PanelLayout, EveryControlSitsInItsModule)
{
    // Module rectangles stay in layout units, and so do the centres compared with them; nothing is
    // projected in this test.
    std::map<juce::String, juce::Rectangle<float>> modules;
    for (const auto& r : records("panels"))
        modules[r["id"].toString()] = {num(r, "x0"), num(r, "y0"), num(r, "x1") - num(r, "x0"), num(r, "y1") - num(r, "y0")};
    // Pairs of an id's prefix and the module that owns it. A control with a new prefix needs a row
    // here, or the lookup returns an empty name and the test stops at that control.
    const std::pair<const char*, const char*> owners[] = {
        {"vco1", "vco1"}, {"vco2", "vco2"}, {"vco3", "vco3"}, {"vcf1", "vcf1"}, {"vcf2", "vcf2"}, {"vca1", "vca1"},
        {"vca2", "vca2"}, {"rm_", "ringmod"}, {"rev_", "reverb"}, {"pan_", "pan"}, {"ps_", "phaser"},
        {"monitor", "output"}, {"vu_", "output"}, {"std_", "stdosc"}, {"lfo1", "lfo1"}, {"lfo2", "lfo2"},
        {"sh_", "sh"}, {"amp_", "amp"}, {"ef", "ef"}, {"int_", "integrator"}, {"adsr1", "adsr1"},
        {"adsr2", "adsr2"}, {"adsr_manual", "adsr1"}, {"mix_", "mixer"}, {"vp_", "interface"},
        {"extctl", "interface"}, {"power", "power"}, {"pshaper", "pshaper"}, {"clk_", "clock"},
        {"seq_", "seqctl"}, {"par_", "parallel"}, {"ser_", "series"}, {"kb_", "keyboard"}};
    const auto moduleOf = [&](const juce::String& id) -> juce::String {
        // The number is read up to the first character that is no digit, so step12_manual belongs
        // to step12. Matching by prefix could take it for step1.
        if (id.startsWith("step"))
            return "step" + juce::String(id.substring(4).getIntValue());
        juce::String best;
        size_t bestLength = 0;
        // The longest matching prefix wins, so the order of the rows does not matter and a more
        // specific prefix may be added anywhere.
        for (const auto& [prefix, module] : owners)
            if (id.startsWith(prefix) && std::strlen(prefix) > bestLength)
            {
                best = module;
                bestLength = std::strlen(prefix);
            }
        return best;
    };
    int checked = 0;
    for (const char* kind : {"knobs", "sliders", "switches", "toggles", "levers", "buttons", "leds", "meters"})
        for (const auto& r : records(kind))
        {
            const juce::String id = r["id"];
            const juce::String module = moduleOf(id);
            // Must come before the indexing below, since a map's [] would quietly insert an empty
            // rectangle for an unknown name.
            ASSERT_TRUE(modules.count(module)) << id << ": no module " << module;
            juce::Point<float> c(num(r, "x"), num(r, "y"));
            // Sliders and levers are recorded by the ends of their travel, so the midpoint
            // replaces the coordinate that has two ends. The other kinds keep x and y as they are.
            if (r.hasProperty("x0") && r.hasProperty("x1"))
                c.x = (num(r, "x0") + num(r, "x1")) * 0.5f;
            if (r.hasProperty("y0") && r.hasProperty("y1"))
                c.y = (num(r, "y0") + num(r, "y1")) * 0.5f;
            EXPECT_TRUE(modules[module].contains(c)) << id << " outside " << module;
            ++checked;
        }
    // One term per kind in the loop above, 275 in all, so an empty list cannot pass unnoticed.
    EXPECT_EQ(checked, 91 + 68 + 27 + 28 + 5 + 20 + 34 + 2);
}

// The order matters as much as the ids: a jack's number indexes the engine's table and the panel's
// jack list alike, so a record out of place would join a cable to the wrong socket.
TEST(PanelLayout, JacksAreTheEngineTable)
{
    const auto& jacks = records("jacks");
    // Stops the test on a different count, as the loop reads a record for each jack of the table.
    ASSERT_EQ(jacks.size(), jk700::kNumJacks);
    for (int j = 0; j < jk700::kNumJacks; ++j)
    {
        EXPECT_EQ(jacks[j]["id"].toString(), jk700::jacks[j].id) << j;
        EXPECT_NEAR(num(jacks[j], "x"), jk700::jacks[j].x, 1e-3) << jk700::jacks[j].id;
        EXPECT_NEAR(num(jacks[j], "y"), jk700::jacks[j].y, 1e-3) << jk700::jacks[j].id;
        EXPECT_TRUE(jacks[j]["label"].toString().isNotEmpty()) << jk700::jacks[j].id << " has no printed label";
    }
}

TEST(PanelLayout, KeysRunFromC2WithBlackKeysOverTheWhiteOnes)
{
    const auto& keys = records("keylist");
    ASSERT_EQ(keys.size(), 61);
    const auto& cab = Assets700::get().layout["cabinets"]["keys"];
    const float x0 = num(cab, "x0"), x1 = num(cab, "x1");
    EXPECT_FLOAT_EQ(num(cab, "y0"), 900.0f);
    EXPECT_FLOAT_EQ(num(cab, "y1"), 1060.0f);
    // One octave starting at C, repeated by i % 12. Keys 0 and 60 are both white, so a black key
    // has a neighbour on each side and the i - 1 and i + 1 below stay within the list.
    const bool blackInOctave[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    // Where the next white key has to begin. Each white key must start where the last one ended,
    // beginning at the cabinet's left edge, so a gap or overlap shows at the key that causes it.
    float nextWhite = x0;
    for (int i = 0; i < 61; ++i)
    {
        EXPECT_EQ(static_cast<int>(keys[i]["i"]), i);
        EXPECT_EQ(static_cast<bool>(keys[i]["black"]), blackInOctave[i % 12]) << i;
        if (!blackInOctave[i % 12])
        {
            EXPECT_NEAR(num(keys[i], "x0"), nextWhite, 1e-3) << i;
            // Five octaves of 7 white keys and the closing C make 36, which share the cabinet's
            // width equally.
            EXPECT_NEAR(num(keys[i], "x1") - num(keys[i], "x0"), (x1 - x0) / 36.0f, 1e-3) << i;
            nextWhite = num(keys[i], "x1");
        }
        else
        {
            // A black key straddles the edge between its two white neighbours and is narrower.
            EXPECT_LT(num(keys[i], "x0"), num(keys[i - 1], "x1")) << i;
            EXPECT_GT(num(keys[i], "x1"), num(keys[i + 1], "x0")) << i;
            EXPECT_LT(num(keys[i], "x1") - num(keys[i], "x0"), (x1 - x0) / 36.0f) << i;
        }
    }
    // The last white key has to end at the cabinet's right edge.
    EXPECT_NEAR(nextWhite, x1, 1e-3);
}

// The editor frames each named view in an 1800 x 1080 viewport; these are the placements it
// promises for the shipped layout.
TEST(PanelLayout, ViewsFrameTheSequencerConsoleKeyboardAndAll)
{
    const auto& a = Assets700::get();
    // rect holds left, top, right and bottom in layout units; zoom and offsets are the expected
    // results. A negative offset moves the panel up or left: at -652.3 its top lies that many
    // pixels above the viewport.
    const struct { const char* name; float rect[4]; float zoom, offsetX, offsetY; } cases[] = {
        {"sequencer", {0, 0, 900, 520}, 1.0f, 0.0f, 0.0f},
        {"console", {0, 332, 900, 872}, 1.0f, 0.0f, -652.3f},
        {"keyboard", {0, 560, 900, 1090}, 1.0f, 0.0f, -1079.0f},
        {"all", {0, 0, 900, 1090}, 0.5003f, 449.75f, 0.0f}};
    // The panel's size at zoom 1 is cut to whole pixels, and the offsets below are worked out from
    // that size.
    const float vw = 1800, vh = 1080, pw = std::floor(a.width * 0.5f), ph = std::floor(a.height * 0.5f);
    for (const auto& c : cases)
    {
        const auto* v = a.layout["views"][c.name].getArray();
        // getArray gives null when the view is missing or is no array, so this must stop the test
        // before v is used.
        ASSERT_NE(v, nullptr) << c.name;
        ASSERT_EQ(v->size(), 4) << c.name;
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(static_cast<float>(static_cast<double>((*v)[i])), c.rect[i]) << c.name;
        const float w = c.rect[2] - c.rect[0], h = c.rect[3] - c.rect[1];
        // The view's size in pixels at zoom 1. The height is also scaled by cosT, the width is
        // not, and the lower limit of 1 keeps an empty rectangle from causing a division by zero
        // below.
        const float sw = std::max(w * a.pxmm * 0.5f, 1.0f), sh = std::max(h * a.cosT * a.pxmm * 0.5f, 1.0f);
        // The smaller ratio wins, so the whole rectangle fits in both directions; the result is
        // then held between 0.2 and 1.6.
        float z = std::min(vw / sw, vh / sh);
        z = z < 0.2f ? 0.2f : std::min(z, 1.6f);
        const auto centre = a.panelToView(c.rect[0] + w / 2, c.rect[1] + h / 2, 0);
        // A panel smaller than the viewport is centred; a larger one goes where wanted but may
        // leave no gap at either edge. With a view of 1000 and a scaled panel of 1500 the offset
        // stays between -500 and 0, so a wanted 100 becomes 0; a scaled panel of 800 gives 100
        // whatever is wanted.
        const auto place = [z](float view, float panel, float wanted) {
            const float scaled = panel * z;
            return scaled <= view ? (view - scaled) / 2 : juce::jlimit(view - scaled, 0.0f, wanted);
        };
        EXPECT_NEAR(z, c.zoom, 1e-4) << c.name;
        // The wanted offset puts the rectangle's centre in the middle of the viewport, before
        // place applies its limits.
        EXPECT_NEAR(place(vw, pw, vw / 2 - z * centre.x), c.offsetX, 0.05) << c.name;
        EXPECT_NEAR(place(vh, ph, vh / 2 - z * centre.y), c.offsetY, 0.05) << c.name;
    }
}
} // namespace
