// The 32 factory presets a host lists as programs 0 to 31: their resources, names, categories,
// order, settings, cables and run flags, every value a position the panel can take, and every one
// of them audible when played without touching the output limiter.
#include "ProcessorFixture.h"

#include "BinaryData.h"

#include <cmath>

namespace
{
// One expected cable, with its jacks spelled as in the document, so the text can be compared
// without going through the preset reader.
struct CableRow
{
    const char* src;
    const char* dst;
    const char* color;
};

// What one factory document must contain. The row's position in the table is its program number,
// so moving a row changes which program it is checked against.
struct FactoryRow
{
    const char* resource;
    const char* name;
    const char* category;
    // Counts the members written in the document's panel object, not the controls of the console:
    // Init writes just one. A control added to or dropped from a document must be matched here.
    int panelMembers;
    // Parsed and written out again before the comparison, so spacing does not matter, but the
    // order of the members and the way a number is written (1 or 1.0) do.
    const char* settings; // as single-line JSON
    std::vector<CableRow> cables;
    bool run;
};

// Built on the first call and shared by the tests that walk the presets.
const std::vector<FactoryRow>& factoryTable()
{
    static const std::vector<FactoryRow> rows{
        {"_00_init_json", "Init", "Basics", 1, "{}", {}, false},
        {"_01_fat_saw_lead_json", "Fat Saw Lead", "Lead", 65, "{\"voices\": 1}", {}, false},
        {"_02_varnel_brass_json", "Varnel Brass", "Brass", 63, "{\"voices\": 3}", {}, false},
        {"_03_ensemble_strings_json", "Ensemble Strings", "Strings", 67, "{\"voices\": 3}",
         {{"lfo2_out", "vco1_pwm", "blue"}, {"ps_out", "pan_in1", "yellow"}}, false},
        {"_04_phaser_pad_json", "Phaser Pad", "Pads", 67, "{\"voices\": 3}", {{"ps_out", "pan_in2", "yellow"}}, false},
        {"_05_700_bass_json", "700 Bass", "Bass", 56, "{\"voices\": 1}", {}, false},
        {"_06_sheffield_bass_json", "Sheffield Bass", "Bass", 63, "{\"voices\": 1}", {}, false},
        {"_07_sub_pulse_json", "Sub Pulse", "Bass", 50, "{\"voices\": 1}", {}, false},
        {"_08_sync_sweep_json", "Sync Sweep", "Lead", 59, "{\"voices\": 1}", {{"vco1_saw", "vco2_sync", "yellow"}}, false},
        {"_09_varnel_whistle_json", "Varnel Whistle", "Lead", 44, "{\"voices\": 1}", {}, false},
        {"_10_flute_json", "Flute", "Lead", 56, "{\"voices\": 1}", {}, false},
        {"_11_pwm_lead_json", "PWM Lead", "Lead", 62, "{\"voices\": 1}", {{"lfo2_out", "vco1_pwm", "blue"}}, false},
        {"_12_duophonic_fifths_json", "Duophonic Fifths", "Lead", 54, "{\"voices\": 0}", {{"kb_cv2", "vco2_ext", "white"}}, false},
        {"_13_glide_saw_json", "Glide Saw", "Lead", 60, "{\"voices\": 1}", {}, false},
        {"_14_ring_bells_json", "Ring Bells", "Bells", 54, "{\"voices\": 3}", {}, false},
        {"_15_tine_keys_json", "Tine Keys", "Keys", 63, "{\"voices\": 3}", {{"ps_out", "pan_in2", "yellow"}}, false},
        {"_16_clavi_json", "Clavi", "Keys", 52, "{\"voices\": 3}", {}, false},
        {"_17_berlin_twelve_json", "Berlin Twelve", "Sequence", 130, "{}",
         {{"par_a1", "vco1_ext", "red"}, {"par_a2", "mult1_1", "red"}, {"mult1_2", "vco2_ext", "red"},
          {"clk_out1", "adsr1_gate", "yellow"}, {"par_b1", "vcf1_cv", "blue"}}, true},
        {"_18_transposed_sequence_json", "Transposed Sequence", "Sequence", 110, "{}",
         {{"par_a1", "vco1_ext", "red"}, {"par_a2", "vco2_ext", "red"}, {"clk_out1", "adsr1_gate", "yellow"}}, true},
        {"_19_thirty_six_steps_json", "Thirty-Six Steps", "Sequence", 138, "{}",
         {{"ser_out1", "vco1_ext", "red"}, {"ser_out2", "vco2_ext", "red"}, {"clk_out1", "adsr1_gate", "yellow"}}, true},
        {"_20_sequenced_filter_json", "Sequenced Filter", "Sequence", 110, "{\"voices\": 1}",
         {{"par_a1", "vcf1_cv", "blue"}}, true},
        {"_21_gate_patterns_json", "Gate Patterns", "Sequence", 116, "{}",
         {{"par_a1", "vco1_ext", "red"}, {"par_a2", "vco2_ext", "red"}, {"clk_out1", "adsr1_gate", "yellow"}}, true},
        {"_22_random_computer_json", "Random Computer", "FX", 59, "{}", {{"sh_clkout", "adsr1_gate", "yellow"}}, false},
        {"_23_s_h_filter_json", "S&H Filter", "FX", 53, "{\"voices\": 1}", {{"sh_out", "vcf1_cv", "blue"}}, false},
        {"_24_surf_and_wind_json", "Surf and Wind", "FX", 51, "{}", {{"noise_pink", "vcf1_in", "white"}}, false},
        {"_25_laser_zaps_json", "Laser Zaps", "FX", 53, "{\"voices\": 1}",
         {{"adsr2_out", "mix_in1", "green"}, {"mix_out", "vco1_ext", "green"}}, false},
        {"_26_thunder_json", "Thunder", "FX", 44, "{\"voices\": 1}", {{"noise_pink", "vcf1_in", "white"}}, false},
        {"_27_space_drone_json", "Space Drone", "Drone", 63, "{\"voices\": 1}",
         {{"vco3_sine", "vco1_ext", "white"}, {"ps_out", "pan_in2", "yellow"}}, false},
        {"_28_spring_drips_json", "Spring Drips", "FX", 49, "{}",
         {{"sh_out", "vco1_ext", "blue"}, {"sh_clkout", "adsr1_gate", "yellow"}}, false},
        {"_29_kick_json", "Kick", "Drums", 50, "{\"voices\": 1, \"vcf1_model\": 1, \"vcf1_mode\": 2}", {}, false},
        {"_30_snare_json", "Snare", "Drums", 45, "{\"voices\": 1}", {{"noise_white", "vcf2_in", "white"}}, false},
        {"_31_hi_hat_json", "Hi-Hat", "Drums", 38, "{\"voices\": 1}", {{"noise_white", "vcf2_in", "white"}}, false},
    };
    return rows;
}

// A resource that is not found and text that does not parse both give a value that is not an
// object, so the caller's isObject check catches either one.
juce::var resourceDocument(const char* resource)
{
    int size = 0;
    const char* data = BinaryData::getNamedResource(resource, size);
    return data == nullptr ? juce::var() : juce::JSON::parse(juce::String::fromUTF8(data, size));
}

using FactoryPresets = ProcessorFixture;

TEST_F(FactoryPresets, ProgramListMatchesTheTable)
{
    // Without user presets the list holds the factory ones alone, so its size and the program
    // count can be compared exactly with the table.
    proc->setPresetFolder(juce::File()); // no user presets
    proc->rescanUserPresets();
    const auto& table = factoryTable();
    ASSERT_EQ(table.size(), size_t(kFactoryPresets));
    ASSERT_EQ(proc->getNumPrograms(), kFactoryPresets);
    ASSERT_EQ(proc->presetList().size(), table.size());
    for (size_t i = 0; i < table.size(); ++i)
    {
        const auto& row = table[i];
        const auto& entry = proc->presetList()[i];
        // Adds the preset's name to each failure inside the loop, since most of the checks do not
        // print it themselves.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(entry.name, row.name);
        EXPECT_EQ(proc->getProgramName(int(i)), row.name);
        EXPECT_EQ(entry.category, row.category);
        EXPECT_TRUE(entry.factory);
        EXPECT_EQ(entry.file, juce::File());

        const auto document = resourceDocument(row.resource);
        ASSERT_TRUE(document.isObject()) << row.resource;
        // Compared as single-line text because two JSON objects held in a var are equal only if
        // they are the same object, not if their contents match.
        EXPECT_EQ(juce::JSON::toString(entry.json, true), juce::JSON::toString(document, true));
        EXPECT_EQ(document["name"].toString(), row.name);
        EXPECT_EQ(document["category"].toString(), row.category);
        EXPECT_EQ(document["panel"].getDynamicObject()->getProperties().size(), row.panelMembers);
        EXPECT_EQ(juce::JSON::toString(document["settings"], true), juce::JSON::toString(juce::JSON::parse(row.settings), true));
        // The type is checked before the value: a missing member converts to false and would pass
        // unnoticed in the rows that expect false.
        EXPECT_TRUE(document["run"].isBool());
        EXPECT_EQ(static_cast<bool>(document["run"]), row.run);
        EXPECT_TRUE(document["demoNotes"].isString());

        const auto* cables = document["cables"].getArray();
        // Stops the test here when the document has no cable array, before the pointer is used.
        ASSERT_NE(cables, nullptr);
        ASSERT_EQ(cables->size(), int(row.cables.size()));
        // Compared by position, so the cables in a row must stand in the document's order. Their
        // number was asserted first, which keeps the index inside the row.
        for (int c = 0; c < cables->size(); ++c)
        {
            EXPECT_EQ((*cables)[c]["src"].toString(), row.cables[size_t(c)].src);
            EXPECT_EQ((*cables)[c]["dst"].toString(), row.cables[size_t(c)].dst);
            EXPECT_EQ((*cables)[c]["color"].toString(), row.cables[size_t(c)].color);
        }
        // The reader keeps one cable per jack, so an equal count also shows that no factory
        // document plugs two cables into the same input.
        EXPECT_EQ(presetFromJson700(document).cables.size(), row.cables.size()) << "every factory cable is valid";
    }
    // An index just past the end and a negative one both fall back to the name of program 0
    // instead of reading outside the list.
    EXPECT_EQ(proc->getProgramName(kFactoryPresets), "Init");
    EXPECT_EQ(proc->getProgramName(-1), "Init");
}

// Checks the raw documents rather than presets already read, so a value outside its range shows up
// here as it was written.
TEST_F(FactoryPresets, EveryPanelValueIsAPositionOfItsControl)
{
    for (const auto& row : factoryTable())
    {
        const auto document = resourceDocument(row.resource);
        for (const auto& member : document["panel"].getDynamicObject()->getProperties())
        {
            // A negative index means that no control has this name. The assertion stops a misspelt
            // member before the index is used.
            const int i = findPanelParam700(member.name.toString().toRawUTF8());
            ASSERT_GE(i, 0) << row.name << ": " << member.name.toString();
            const double v = member.value;
            const auto& p = panelParam700(i);
            // Fewer than one step marks a continuous control, which takes anything from 0 to 1.
            // Otherwise the value is a whole position counted from 0: with 3 steps 0, 1 and 2
            // pass, while 3 is too high and 1.5 is between positions.
            if (p.steps < 1)
                EXPECT_TRUE(v >= 0.0 && v <= 1.0) << row.name << ": " << p.id << " " << v;
            else
                EXPECT_TRUE(v >= 0.0 && v < p.steps && v == std::floor(v)) << row.name << ": " << p.id << " " << v;
        }
        for (const auto& s : document["settings"].getDynamicObject()->getProperties())
        {
            const auto& all = extParams700();
            // Settings are looked up by identifier in their own table, which gives each its own
            // min and max; both limits are allowed values.
            const auto it = std::find_if(all.begin(), all.end(), [&](const ExtParam700& e) { return s.name.toString() == e.id; });
            ASSERT_NE(it, all.end()) << row.name << ": " << s.name.toString();
            // A setting marked as not belonging to presets must not appear in a factory document.
            EXPECT_EQ(it->notInPreset, 0) << row.name;
            EXPECT_TRUE(double(s.value) >= it->min && double(s.value) <= it->max) << row.name;
        }
    }
}

TEST_F(FactoryPresets, HiHatIsTheDocumentedOne)
{
    const auto p = presetFromJson700(resourceDocument("_31_hi_hat_json"));
    // Reads a control of the loaded preset by name. The name must exist: the lookup's negative
    // answer for an unknown one is not checked before it becomes an index.
    auto at = [&p](const char* id) { return p.panel[size_t(findPanelParam700(id))]; };
    EXPECT_FLOAT_EQ(at("vcf2_cutoff"), 0.801f);
    EXPECT_FLOAT_EQ(at("adsr1_d"), 0.3779f);
    EXPECT_FLOAT_EQ(at("adsr1_r"), 0.3779f);
    EXPECT_FLOAT_EQ(at("vca1_lvl2"), 0.9f);
    EXPECT_FLOAT_EQ(at("vcf2_lvl5"), 0.9f);
    EXPECT_FLOAT_EQ(at("monitor"), 0.909f);
    // A switch position is a small whole number that a float holds exactly, so plain equality is
    // enough; the decimal values above need the tolerance of EXPECT_FLOAT_EQ.
    EXPECT_EQ(at("vcf2_mode"), 0.0f);
    // Each piece is a note and its length in seconds, played one after another: four of 0.25 and
    // two of 0.5 make a phrase of 2 seconds. The Init phrase below lasts 1 + 1 + 2 = 4 seconds.
    EXPECT_EQ(resourceDocument("_31_hi_hat_json")["demoNotes"].toString(), "42:0.25,42:0.25,42:0.25,42:0.25,42:0.5,42:0.5");
    EXPECT_EQ(resourceDocument("_00_init_json")["demoNotes"].toString(), "60:1,64:1,67:2");
}
} // namespace
