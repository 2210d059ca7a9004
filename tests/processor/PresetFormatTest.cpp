// The preset document: the reader keeps what it can use and falls back to the Init patch for the
// rest; the writer emits every panel control, so a written preset reads back the same sound.
#include "state/Preset700.h"

#include "SameCables.h"
#include "engine/Jacks700.h"

#include <gtest/gtest.h>

namespace
{
// Feeds JSON to the preset reader, presetFromJson700, and looks at the Preset700 that comes out,
// then runs presets back through the writer, presetToJson700. Unusable input never fails a read:
// each member falls back on its own, down to the complete Init patch that expectInitPatch
// describes. Where two documents should mean the same, both are read and written again and their
// texts compared, so a difference in any written member shows. The last test covers
// parsePresetText700, which looks at raw text before the JSON parser gets it.
juce::var parse(const char* text) { return juce::JSON::parse(juce::String(text)); }

// The identifier must be in the panel table: findPanelParam700 gives -1 for others, and that would
// index far outside the array.
float panelValue(const Preset700& p, const char* id) { return p.panel[size_t(findPanelParam700(id))]; }

// The panel is compared with the table's raw defaults, and the settings must be empty rather than
// filled in with theirs.
void expectInitPatch(const Preset700& p)
{
    EXPECT_EQ(p.name, "Init");
    EXPECT_EQ(p.category, "");
    for (int i = 0; i < kNumPanelParams700; ++i)
        EXPECT_EQ(p.panel[size_t(i)], panelParam700(i).def) << panelParam700(i).id;
    EXPECT_EQ(p.settings.size(), 0);
    EXPECT_TRUE(p.cables.empty());
}

TEST(PresetReader, AnythingButAnObjectGivesTheInitPatch)
{
    // Nothing, a number, a string, an array, an object without members, and text that fails to
    // parse, which JSON::parse returns as a void var.
    for (const auto& document : {juce::var(), juce::var(3.5), juce::var("text"), parse("[1, 2]"),
                                 parse("{}"), juce::JSON::parse("{ not json")})
        expectInitPatch(presetFromJson700(document));
    expectInitPatch(Preset700());
}

TEST(PresetReader, PanelMembersAreMatchedExactlyAndConvertedLikeVar)
{
    const auto p = presetFromJson700(parse(R"({"name": "X", "category": "Lead", "panel": {
        "vco1_wave": "3", "vco2_wave": 7, "kb_portaon": true, "VCO1_PW": 0.9, "no_such_control": 1,
        "vcf1_mode": 0, "vcf1_res": 0.25}})"));
    EXPECT_EQ(p.name, "X");
    EXPECT_EQ(p.category, "Lead");
    EXPECT_EQ(panelValue(p, "vco1_wave"), 3.0f) << "a numeric string gives its number";
    EXPECT_EQ(panelValue(p, "vco2_wave"), 7.0f) << "out of range is kept; applying clamps it";
    EXPECT_EQ(panelValue(p, "kb_portaon"), 1.0f);
    EXPECT_EQ(panelValue(p, "vcf1_res"), 0.25f);
    EXPECT_EQ(panelValue(p, "vco1_pw"), 0.5f) << "identifiers are case-sensitive";
    int changed = 0;
    // Counting every difference from the defaults also catches a value that landed on the wrong
    // control. The four are vco1_wave, vco2_wave, kb_portaon and vcf1_res.
    for (int i = 0; i < kNumPanelParams700; ++i)
        changed += p.panel[size_t(i)] != panelParam700(i).def;
    EXPECT_EQ(changed, 4) << "a setting's identifier is no panel control";
}

TEST(PresetReader, ValuesThatAreNoFiniteNumberKeepTheDefault)
{
    const auto p = presetFromJson700(parse(R"({"panel": {"vco1_pw": "nan", "vco2_pw": "-inf",
        "vco3_pw": 1e999, "vcf1_res": 1e300, "vcf2_res": "Infinity", "vca1_gain": -3.0e38}})"));
    EXPECT_EQ(panelValue(p, "vco1_pw"), 0.5f);
    EXPECT_EQ(panelValue(p, "vco2_pw"), 0.5f);
    // 1e999 is too large even for a double and becomes infinity, while the 1e300 checked next is a
    // finite double that only fails as a float. The largest float is about 3.4e38, so -3.0e38
    // still fits.
    EXPECT_EQ(panelValue(p, "vco3_pw"), 0.5f);
    EXPECT_EQ(panelValue(p, "vcf1_res"), 0.0f) << "beyond any float";
    EXPECT_EQ(panelValue(p, "vca1_gain"), -3.0e38f) << "finite, however far out; applying clamps it";
}

TEST(PresetReader, PanelThatIsNoObjectAndSettingsCopiedWhole)
{
    const auto p = presetFromJson700(parse(R"({"panel": [0.1, 0.2], "settings": {"voices": 3,
        "quality": 2, "made_up": "x"}})"));
    // The two numbers in the array must not be taken as the first two controls by position; a
    // panel is read by identifier or not at all.
    for (int i = 0; i < kNumPanelParams700; ++i)
        EXPECT_EQ(p.panel[size_t(i)], panelParam700(i).def);
    EXPECT_EQ(p.settings.size(), 3);
    EXPECT_EQ(static_cast<int>(p.settings["voices"]), 3);
    // Settings are not filtered on reading, so even an identifier that no setting has is carried
    // along.
    EXPECT_EQ(p.settings["made_up"].toString(), "x");
}

// json is a single element of the cables array, and why is the text shown when the case fails.
struct CableCase
{
    const char* json;
    bool kept;
    const char* why;
};

class PresetCables : public ::testing::TestWithParam<CableCase> {};

TEST_P(PresetCables, OnlyCablesTheConsoleCanCarryAreKept)
{
    const auto& c = GetParam();
    // The element is the only one in its array, so the size of the list read is 0 or 1 and alone
    // tells whether it was kept.
    const auto p = presetFromJson700(parse((juce::String(R"({"cables": [)") + c.json + "]}").toRawUTF8()));
    EXPECT_EQ(p.cables.size(), c.kept ? 1u : 0u) << c.why;
}

// A mult jack can stand at either end of a cable, unlike outputs, which only send, and inputs,
// which only receive.
INSTANTIATE_TEST_SUITE_P(Cables, PresetCables, ::testing::Values(
    CableCase{R"({"src": "vco1_saw", "dst": "vcf1_in", "color": "blue"})", true, "output to input"},
    CableCase{R"({"src": "mult1_2", "dst": "mult1_1"})", true, "mult to mult"},
    CableCase{R"({"src": "vco1_saw", "dst": "mult2_3"})", true, "output into a mult"},
    CableCase{R"({"src": "vcf1_in", "dst": "vcf2_in"})", false, "from an input"},
    CableCase{R"({"src": "lfo1_out", "dst": "vco1_sine"})", false, "into an output"},
    CableCase{R"({"src": "mult1_3", "dst": "mult1_3"})", false, "a jack to itself"},
    CableCase{R"({"src": "VCO1_SAW", "dst": "vcf1_in"})", false, "identifiers are case-sensitive"},
    CableCase{R"({"dst": "vcf1_in"})", false, "no source"},
    CableCase{R"({"src": "vco1_saw", "dst": ""})", false, "no destination"},
    CableCase{R"({"src": 2, "dst": 23})", false, "numbers are no identifiers"},
    CableCase{R"("vco1_saw")", false, "not an object"},
    CableCase{R"([ "vco1_saw", "vcf1_in" ])", false, "an array"}));

TEST(PresetReader, CablesKeepTheirOrderAndColourRedWhenNoneIsGiven)
{
    const auto p = presetFromJson700(parse(R"({"cables": [
        {"src": "vco1_saw", "dst": "vcf1_in"},
        {"src": "noise_pink", "dst": "vcf2_in", "color": "white"},
        {"src": "vcf1_in", "dst": "vcf2_in", "color": "green"},
        {"src": "vco1_saw", "dst": "vco2_sync", "color": "magenta"}]})"));
    // The third entry starts from an input and is dropped without leaving a gap, so the magenta
    // cable ends up at index 2.
    ASSERT_EQ(p.cables.size(), 3u);
    EXPECT_EQ(p.cables[0].color, "red");
    EXPECT_EQ(p.cables[1].src, jk700::noise_pink);
    EXPECT_EQ(p.cables[1].color, "white");
    EXPECT_EQ(p.cables[2].color, "magenta") << "any colour text is carried";
}

// A jack takes one plug and the console hears the last cable into it: the reader keeps that one
// alone, so a file full of cables into the same jacks reads as the patch it sounds like.
TEST(PresetReader, OfSeveralCablesIntoOneJackOnlyTheLastIsKept)
{
    const auto p = presetFromJson700(parse(R"({"cables": [
        {"src": "vco1_saw", "dst": "vcf1_in", "color": "red"},
        {"src": "lfo2_out", "dst": "vco1_pwm", "color": "blue"},
        {"src": "vco1_saw", "dst": "vcf1_in", "color": "red"},
        {"src": "vco1_saw", "dst": "mult1_1", "color": "green"},
        {"src": "noise_pink", "dst": "vcf1_in", "color": "white"},
        {"src": "lfo2_out", "dst": "vco2_ext", "color": "yellow"},
        {"src": "noise_white", "dst": "mult1_1", "color": "black"},
        {"src": "vcf1_in", "dst": "vco1_pwm", "color": "green"}]})"));
    // Counting from 0, entries 1, 4, 5 and 6 survive. vcf1_in is named by 0, 2 and 4, so 4 stays;
    // mult1_1 by 3 and 6, so 6 stays. Entry 7 also goes to vco1_pwm, but it starts from an input
    // and cannot displace entry 1.
    const std::vector<Cable700> expected{{jk700::lfo2_out, jk700::vco1_pwm, "blue"},
                                         {jk700::noise_pink, jk700::vcf1_in, "white"},
                                         {jk700::lfo2_out, jk700::vco2_ext, "yellow"},
                                         {jk700::noise_white, jk700::mult1_1, "black"}};
    // The last per jack, in their order; an invalid cable replaces nothing; one source feeds many.
    expectSameCables(p.cables, expected);
}

// About 200,000 cables, the 8 MB that a user preset file may hold: the list read is never longer
// than the console has jacks, so nothing downstream (routes, the panel's ropes) sees more.
TEST(PresetReader, AHugeCableListReadsAsOneCablePerJack)
{
    juce::Array<juce::var> cables;
    // Sources alternate with the parity of the index while destinations cycle through the whole
    // jack table. That includes jacks which cannot receive a cable, so the result may be shorter
    // than the table.
    for (int i = 0; i < 200000; ++i)
    {
        auto* c = new juce::DynamicObject();
        c->setProperty("src", i % 2 == 0 ? "vco1_saw" : "noise_white");
        c->setProperty("dst", jk700::jacks[i % jk700::kNumJacks].id);
        // The var takes over the new object by reference counting, so nothing here deletes it.
        cables.add(juce::var(c));
    }
    auto* root = new juce::DynamicObject();
    root->setProperty("cables", cables);
    const auto p = presetFromJson700(juce::var(root));
    ASSERT_LE(p.cables.size(), size_t(jk700::kNumJacks));
    // One flag per jack, indexed by jack number; meeting a flag already set means two cables into
    // the same jack.
    bool seen[jk700::kNumJacks] = {};
    for (const auto& c : p.cables)
    {
        EXPECT_FALSE(seen[c.dst]) << jk700::jacks[c.dst].id;
        seen[c.dst] = true;
    }
    // The last of the 200,000 into vcf1_in came from the source of its index's parity.
    const int lastIntoFilter = 199999 - (199999 - jk700::vcf1_in) % jk700::kNumJacks;
    // The index above steps back from 199,999 to the last one that fell on vcf1_in in the cycle.
    // With 10 jacks and jack 3, for instance, (199999 - 3) % 10 is 6, giving 199993, which is odd
    // and so comes from noise_white.
    for (const auto& c : p.cables)
    {
        if (c.dst == jk700::vcf1_in)
            EXPECT_EQ(c.src, lastIntoFilter % 2 == 0 ? jk700::vco1_saw : jk700::noise_white);
    }
}

// Documents carry their format's version; one without it (every file written before it, the
// factory set) reads exactly as one of version 1.
TEST(PresetReader, ADocumentWithoutAVersionReadsAsVersionOne)
{
    // The closing brace is left off on purpose: each variant below appends its own ending.
    const char* base = R"({"name": "A", "category": "Pads", "panel": {"vcf1_cutoff": 0.4}, "settings": {"voices": 3},
        "cables": [{"src": "lfo2_out", "dst": "vco1_pwm", "color": "blue"}])";
    const auto without = presetToJson700(presetFromJson700(parse((juce::String(base) + "}").toRawUTF8())));
    const auto with = presetToJson700(presetFromJson700(parse((juce::String(base) + R"(, "version": 1})").toRawUTF8())));
    // Compared as text, so a difference in any member or in their order would show.
    EXPECT_EQ(juce::JSON::toString(without), juce::JSON::toString(with));
    EXPECT_EQ(int(without["version"]), 1) << "written with the version whatever it was read from";
}

TEST(PresetReader, DemoNotesAndRunChangeNothing)
{
    const char* base = R"({"name": "A", "panel": {"monitor": 0.9}, "cables": [{"src": "lfo2_out", "dst": "vco1_pwm"}])";
    const auto plain = presetToJson700(presetFromJson700(parse((juce::String(base) + "}").toRawUTF8())));
    // Had the reader kept demoNotes or run in the preset, they could come out again here and make
    // the two texts differ.
    const auto demo = presetToJson700(presetFromJson700(
        parse((juce::String(base) + R"(, "demoNotes": "60:1", "run": true})").toRawUTF8())));
    EXPECT_EQ(juce::JSON::toString(plain), juce::JSON::toString(demo));
}

TEST(PresetWriter, WritesEveryMemberInOrderAndReadsBackTheSameSound)
{
    Preset700 p;
    p.name = "Round \"Trip\"";
    p.category = "Keys";
    // Continuous controls get a ramp that differs for each index and stays between 0.001 and
    // 0.998, so two swapped controls would be noticed. Stepped ones get a whole number below their
    // step count: index 3 with 4 steps gives 21 % 4 = 1.
    for (int i = 0; i < kNumPanelParams700; ++i)
        p.panel[size_t(i)] = panelParam700(i).steps < 1 ? 0.001f + 0.997f * float(i) / kNumPanelParams700
                                                        : float((i * 7) % panelParam700(i).steps);
    p.settings.set("voices", 4);
    p.settings.set("drift", 0.3125);
    p.cables = {{jk700::vco1_saw, jk700::mult1_1, "yellow"}, {jk700::mult1_2, jk700::vcf1_in, "red"},
                {jk700::kb_cv2, jk700::vco2_ext, "white"}};

    const auto document = presetToJson700(p);
    auto* object = document.getDynamicObject();
    ASSERT_NE(object, nullptr);
    const auto& members = object->getProperties();
    ASSERT_EQ(members.size(), 6);
    const char* order[] = {"name", "category", "panel", "settings", "cables", "version"};
    // The order of members is checked as well, so written files keep one layout.
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(members.getName(i).toString(), order[i]);
    EXPECT_TRUE(document["version"].isInt());
    EXPECT_EQ(int(document["version"]), 1);
    const auto& panel = document["panel"].getDynamicObject()->getProperties();
    ASSERT_EQ(panel.size(), kNumPanelParams700);
    // The controls are written in table order, under the table's identifiers.
    for (int i = 0; i < kNumPanelParams700; ++i)
        EXPECT_EQ(panel.getName(i).toString(), panelParam700(i).id);
    EXPECT_EQ(document["cables"][1]["src"].toString(), "mult1_2");
    EXPECT_EQ(document["cables"][1].getDynamicObject()->getProperties().getName(2).toString(), "color");

    // Through text, as a file holds it.
    const auto back = presetFromJson700(juce::JSON::parse(juce::JSON::toString(document)));
    EXPECT_EQ(back.name, p.name);
    EXPECT_EQ(back.category, p.category);
    // An exact comparison: the text must carry enough digits for each float to come back as the
    // same value.
    EXPECT_EQ(back.panel, p.panel);
    EXPECT_EQ(back.settings, p.settings);
    expectSameCables(back.cables, p.cables);
}

TEST(PresetWriter, OneMemberDocumentStillWritesAllControls)
{
    const auto document = presetToJson700(presetFromJson700(parse(R"({"panel": {"monitor": 0.809}})")));
    const auto& panel = document["panel"].getDynamicObject()->getProperties();
    EXPECT_EQ(panel.size(), kNumPanelParams700);
    EXPECT_FLOAT_EQ(static_cast<float>(panel["monitor"]), 0.809f);
    // The document read did not mention this control, so the 3 is the table's default, written out
    // in full.
    EXPECT_EQ(static_cast<double>(panel["vco3_wave"]), 3.0);
    EXPECT_TRUE(document["cables"].isArray());
    // The second argument asks for JSON on one line, which makes the text comparable.
    EXPECT_EQ(juce::JSON::toString(document["cables"], true), "[]");
}

TEST(PresetText, NestingDeeperThanAnyPresetIsRefusedBeforeParsing)
{
    // Builds an object whose one member is a run of arrays nested to the given depth, with every
    // bracket closed, so depth is the only thing that can be wrong with it.
    const auto deep = [](int levels) {
        return juce::String("{\"a\": ") + juce::String::repeatedString("[", levels) + juce::String::repeatedString("]", levels) + "}";
    };
    // 60 levels must still be read and 200,000 must not; the test leaves open where between them
    // the limit lies.
    EXPECT_TRUE(parsePresetText700(deep(60)).isObject());
    EXPECT_TRUE(parsePresetText700(deep(200000)).isVoid()) << "would run the parser out of stack";
    // Brackets inside strings are text, in either kind of quote.
    const auto quoted = "{\"name\": \"" + juce::String::repeatedString("[", 500) + "\", \"x\": '"
                        + juce::String::repeatedString("{", 500) + "'}";
    // These 1000 opening brackets have no closing partners. Counted as nesting they would add up
    // to a depth of 1000, while as text they must reach the name unchanged.
    EXPECT_EQ(presetFromJson700(parsePresetText700(quoted)).name, juce::String::repeatedString("[", 500));
    EXPECT_TRUE(parsePresetText700("{\"name\": \"\\\"[[[\"}").isObject()) << "an escaped quote stays in the string";
}
} // namespace
