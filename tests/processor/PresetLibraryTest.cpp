// The program list and what loading a preset changes: the factory presets then the user folder's
// files, a load that sets every control and setting of the sound but leaves the oversampling, the
// output level and the learned controllers alone, and user presets saved safely into the folder.
#include "UserFolderFixture.h"
#include "ProcessorProbe.h"

#include "BinaryData.h"

#if JUCE_LINUX || JUCE_MAC
#include <sys/stat.h>
#endif

namespace
{
using Library = UserFolderFixture;

// Nothing has written to the user folder here, so this also pins that constructing the processor
// and building its program list do not create the folder.
TEST_F(Library, StartsOnInitWithTheFactoryListWhenNoUserFolderExists)
{
    EXPECT_FALSE(folder.exists());
    EXPECT_EQ(proc->getNumPrograms(), kFactoryPresets);
    EXPECT_EQ(proc->getCurrentProgram(), 0);
    EXPECT_EQ(proc->presetName(), "Init");
    EXPECT_FLOAT_EQ(value("monitor"), 0.809f) << "the constructor loaded program 0";
}

TEST_F(Library, UserFilesAreListedAfterTheFactoryInCaseInsensitiveOrder)
{
    // Three of these entries parse to a JSON object or array and are expected in the list. The
    // others each fail for one reason: cut-off JSON, a bare number, a bare string, no content, or
    // a different extension.
    write("b preset.json", R"({"name": "Bee", "category": "Lead", "panel": {"monitor": 0.5}})");
    write("A preset.json", R"({"panel": {}})");
    write("c.json", R"([1, 2, 3])");
    write("broken.json", R"({"name": "Broken", )");
    write("number.json", "42");
    write("string.json", "\"text\"");
    write("empty.json", "");
    write("notes.txt", R"({"name": "Not a preset file"})");
    // The scan stays in the top folder, so a valid preset one level down is not found, and a
    // directory whose name ends in .json is not mistaken for a file.
    folder.getChildFile("sub").createDirectory();
    folder.getChildFile("sub/inner.json").replaceWithText(R"({"name": "Inner"})");
    folder.getChildFile("dir.json").createDirectory();

    proc->rescanUserPresets();
    const auto user = userEntries();
    ASSERT_EQ(user.size(), 3u);
    EXPECT_EQ(user[0]->name, "A preset") << "no name: the file name without extension";
    EXPECT_EQ(user[1]->name, "Bee") << "the document's name, not the file's";
    EXPECT_EQ(user[2]->name, "c") << "an array is listed under its file name";
    for (const auto* e : user)
    {
        EXPECT_EQ(e->category, "User");
        EXPECT_FALSE(e->factory);
        EXPECT_EQ(e->file.getParentDirectory(), folder);
    }
    EXPECT_EQ(proc->getNumPrograms(), kFactoryPresets + 3);
    EXPECT_EQ(proc->presetList()[kFactoryPresets].name, "A preset");
    EXPECT_EQ(proc->getCurrentProgram(), 0) << "a rescan moves no program";

    // The list entry is called "c" after its file, but the loaded sound takes its name from the
    // document. An array has none, so the name falls back to "Init" while the program index still
    // moves.
    proc->loadPreset(kFactoryPresets + 2); // the array loads as the Init patch
    EXPECT_EQ(proc->presetName(), "Init");
    EXPECT_EQ(proc->getCurrentProgram(), kFactoryPresets + 2);
}

TEST_F(Library, RescanReplacesTheUserPartOnly)
{
    write("one.json", R"({"name": "One"})");
    proc->rescanUserPresets();
    ASSERT_EQ(proc->presetList().size(), size_t(kFactoryPresets + 1));
    // One file goes and two come between the scans, so a rescan that appended to the old user
    // entries, or kept the missing file, would give the wrong count.
    folder.getChildFile("one.json").deleteFile();
    write("two.json", R"({"name": "Two"})");
    write("three.json", R"({"name": "Three"})");
    proc->rescanUserPresets();
    ASSERT_EQ(proc->presetList().size(), size_t(kFactoryPresets + 2));
    EXPECT_EQ(proc->presetList()[0].name, "Init");
    // Checking the first and the last factory entry shows that the rescan left both ends of the
    // factory range in place.
    EXPECT_EQ(proc->presetList()[kFactoryPresets - 1].name, "Hi-Hat");
    // two.json was written first, yet "Three" is expected first: the order comes from sorting and
    // not from when the files were made.
    EXPECT_EQ(proc->presetList()[kFactoryPresets].name, "Three");
    EXPECT_EQ(proc->presetList()[kFactoryPresets + 1].name, "Two");
}

#if JUCE_LINUX || JUCE_MAC
TEST_F(Library, APipeNamedLikeAPresetNeverBlocksTheScan)
{
    folder.createDirectory();
    // The pipe has the right extension, so the name alone cannot rule it out. The scan has to
    // recognise that it is no regular file before it opens it.
    ASSERT_EQ(mkfifo(folder.getChildFile("pipe.json").getFullPathName().toRawUTF8(), 0600), 0);
    write("ok.json", R"({"name": "Ok"})");
    proc->rescanUserPresets(); // opening a pipe for reading would wait for a writer forever
    const auto user = userEntries();
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0]->name, "Ok");
}
#endif

TEST_F(Library, LoadingSetsEveryControlAndSettingAndReplacesTheCables)
{
    // This preset brings two cables, and the settings below are then moved by hand, so the bare
    // preset has something to undo in each area it must reset.
    proc->loadPreset(indexOf("Ensemble Strings"));
    ASSERT_EQ(proc->cablesSnapshot().size(), 2u);
    proc->setExtValue("vco2_wave", 0.0f);
    proc->setExtValue("droop", 1.0f);
    proc->setExtValue("drift", 0.9f);

    // The document names a single control. Whatever it leaves out must go to its default and not
    // keep the value from the sound before.
    proc->loadPresetData(presetFromJson700(juce::JSON::parse(R"({"name": "Bare", "panel": {"monitor": 0.6}})")));
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        // monitor is the one control the document sets, so it is checked on its own below against
        // 0.6.
        if (i != pi700::monitor)
        {
            ASSERT_FLOAT_EQ(proc->panelValues()[size_t(i)]->load(), panelParam700(i).def) << panelParam700(i).id;
        }
    }
    EXPECT_FLOAT_EQ(value("monitor"), 0.6f);
    for (size_t k = 0; k < extParams700().size(); ++k)
    {
        // Settings marked notInPreset do not belong to the sound, and a load leaves them where
        // they are, so they cannot be expected at their default.
        if (extParams700()[k].notInPreset == 0)
        {
            EXPECT_FLOAT_EQ(proc->settingValues()[k]->load(), extParams700()[k].def) << extParams700()[k].id;
        }
    }
    EXPECT_TRUE(proc->cablesSnapshot().empty());
    EXPECT_EQ(proc->presetName(), "Bare");
    EXPECT_EQ(proc->getCurrentProgram(), indexOf("Ensemble Strings")) << "loading data moves no program";
}

TEST_F(Library, LoadingClampsAndSnapsOutOfRangeValues)
{
    // Continuous values are clamped to their range: 4.5 becomes 1 and -2 becomes 0. Stepped ones
    // also land on a whole position: 7 stops at the last wave, 3, while 1.6 rounds to 2 and 2.6 to
    // 3. The string "nan" is not read as a number, so that setting ends at its default.
    proc->loadPresetData(presetFromJson700(juce::JSON::parse(
        R"({"panel": {"vco1_wave": 7, "vco2_wave": 1.6, "vcf1_res": 4.5, "vcf2_res": -2},
            "settings": {"voices": 2.6, "drift": 1e30, "vcf1_model": "nan"}})")));
    EXPECT_EQ(value("vco1_wave"), 3.0f);
    EXPECT_EQ(value("vco2_wave"), 2.0f);
    EXPECT_EQ(value("vcf1_res"), 1.0f);
    EXPECT_EQ(value("vcf2_res"), 0.0f);
    EXPECT_EQ(value("voices"), 3.0f);
    EXPECT_EQ(value("drift"), 1.0f);
    EXPECT_EQ(value("vcf1_model"), 0.0f) << "a value that is no number is no setting";
}

TEST_F(Library, LoadingLeavesOversamplingOutputAndLearnedControllersAlone)
{
    proc->setExtValue("quality", 2.0f);
    proc->setExtValue("output", -7.5f);
    // Controller 74 is learned to a panel control and controller 1 to a setting, so both kinds of
    // target are covered.
    mapControllers(*proc, "74=vcf1_cutoff,1=quality");

    // The document names both protected settings outright. The load must ignore them even then,
    // not just when a preset happens to omit them.
    proc->loadPresetData(presetFromJson700(juce::JSON::parse(R"({"settings": {"quality": 0, "output": 3}})")));
    // Stepping through each program checks the factory presets too. With no user files the last
    // one is kFactoryPresets - 1, which the final check relies on.
    for (int program = 0; program < proc->getNumPrograms(); ++program)
        proc->setCurrentProgram(program);
    EXPECT_EQ(value("quality"), 2.0f);
    EXPECT_FLOAT_EQ(value("output"), -7.5f);
    EXPECT_EQ(proc->parameterOfController(74), proc->parameterIds().indexOf("vcf1_cutoff"));
    EXPECT_EQ(proc->parameterOfController(1), proc->parameterIds().indexOf("quality"));
    EXPECT_EQ(proc->getCurrentProgram(), kFactoryPresets - 1);
}

TEST_F(Library, LoadingPublishesTheRoutesAndStopsTheSequencer)
{
    // Commands are queued and take effect in the next block, so a block must run before the
    // sequencer can be seen running.
    proc->sendCommand(Command700::seqStart, 0);
    block();
    ASSERT_TRUE(inside(engine()).sequencer.running);

    // The counter tells the audio side that new routes are waiting. It must rise by exactly one
    // for the whole patch: a step for each cable would let a half-built patch be picked up.
    const int generation = ProcessorProbe::routeGeneration(*proc).load();
    int cablesNotified = 0, presetNotified = 0;
    proc->onCablesChanged = [&] { ++cablesNotified; };
    proc->onPresetChanged = [&] { ++presetNotified; };
    proc->loadPreset(indexOf("Berlin Twelve"));
    EXPECT_EQ(ProcessorProbe::routeGeneration(*proc).load(), generation + 1);
    // The pending table is indexed by the input jack and holds the output jack plugged into it, or
    // -1 when nothing is plugged in.
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vco1_ext].load(), jk700::par_a1);
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::mult1_1].load(), jk700::par_a2);
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf1_cv].load(), jk700::par_b1);
    EXPECT_EQ(ProcessorProbe::pendingRoutes(*proc)[jk700::vcf1_in].load(), -1);
    EXPECT_EQ(cablesNotified, 1);
    EXPECT_EQ(presetNotified, 1);

    block(); // the queued end command stops and rewinds the sequencer
    EXPECT_FALSE(inside(engine()).sequencer.running);
    EXPECT_EQ(inside(engine()).sequencer.currentStep, 0);
    EXPECT_EQ(proc->display().running.load(), 0);
}

TEST_F(Library, OutOfRangeProgramsDoNothing)
{
    proc->loadPreset(5);
    // The panel is captured as a preset here and again after the bad calls, so a stray write to a
    // control would show as a difference between the two.
    const auto before = proc->currentAsPreset("x", {});
    // kFactoryPresets is the first index past the end of the list, and the smallest int would
    // catch a check that does arithmetic on the index before testing it.
    for (int index : {-1, kFactoryPresets, 1000, std::numeric_limits<int>::min()})
    {
        proc->loadPreset(index);
        proc->setCurrentProgram(index);
    }
    EXPECT_EQ(proc->getCurrentProgram(), 5);
    EXPECT_EQ(proc->presetName(), "700 Bass");
    EXPECT_EQ(proc->currentAsPreset("x", {}).panel, before.panel);
}

TEST_F(Library, CurrentSoundLeavesOutSettingsAtTheirDefault)
{
    proc->loadPreset(indexOf("Kick")); // voices 1, vcf1_model 1, vcf1_mode 2 (its default)
    auto p = proc->currentAsPreset("Mine", "Drums");
    EXPECT_EQ(p.name, "Mine");
    EXPECT_EQ(p.category, "Drums");
    // Three settings are in play but two are stored: vcf1_mode sits at its default and is left
    // out. A load puts missing settings at their default, so the saved sound still comes back the
    // same.
    ASSERT_EQ(p.settings.size(), 2);
    EXPECT_EQ(p.settings.getName(0).toString(), "voices");
    EXPECT_EQ(p.settings.getName(1).toString(), "vcf1_model");
    EXPECT_EQ(static_cast<double>(p.settings["voices"]), 1.0);

    proc->setExtValue("drift", 0.15005f); // within 0.0001 of its default
    proc->setExtValue("output", -3.0f);   // never part of a sound
    EXPECT_FALSE(proc->currentAsPreset("x", {}).settings.contains("drift"));
    EXPECT_FALSE(proc->currentAsPreset("x", {}).settings.contains("output"));
    // This value is well outside the tolerance, so drift is now stored.
    proc->setExtValue("drift", 0.4f);
    EXPECT_FLOAT_EQ(static_cast<float>(proc->currentAsPreset("x", {}).settings["drift"]), 0.4f);

    // p was taken before drift and output were changed. Those are settings and not panel controls,
    // so its panel must still equal the live one, to the last bit.
    for (int i = 0; i < kNumPanelParams700; ++i)
        EXPECT_EQ(p.panel[size_t(i)], proc->panelValues()[size_t(i)]->load());
}

TEST_F(Library, SavingTwiceUnderOneNameLeavesOneFileWithTheSecondSound)
{
    proc->loadPreset(indexOf("PWM Lead"));
    proc->setExtValue("vcf1_cutoff", 0.25f);
    // The spaces around the typed name are trimmed, so this save and the next one go to the same
    // file.
    EXPECT_TRUE(proc->saveUserPreset("  My Lead  "));
    proc->setExtValue("vcf1_cutoff", 0.75f);
    EXPECT_TRUE(proc->saveUserPreset("My Lead"));

    const auto files = folder.findChildFiles(juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles, false);
    ASSERT_EQ(files.size(), 1) << "no temporary file is left behind";
    // The search above skips hidden files. This one looks for names that begin with a dot, the
    // form a leftover temporary file would take.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false, ".*").size(), 0);
    EXPECT_EQ(files[0].getFileName(), "My Lead.json");
    EXPECT_EQ(proc->presetName(), "My Lead");
    ASSERT_EQ(userEntries().size(), 1u);
    // Saving also selects the new file's program, which is the first one after the factory list.
    EXPECT_EQ(proc->getCurrentProgram(), kFactoryPresets);
    EXPECT_EQ(proc->getProgramName(kFactoryPresets), "My Lead");

    // Loading Init first moves the controls away from the saved sound, so the values checked below
    // must come from the file and not from what was still set.
    proc->loadPreset(0);
    proc->loadPreset(kFactoryPresets);
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 0.75f);
    EXPECT_EQ(proc->cablesSnapshot().size(), 1u) << "the LFO2 cable into the pulse width";
    EXPECT_EQ(proc->presetList()[size_t(kFactoryPresets)].category, "User");
}

// Where the file system tells case apart, "Pad.json" and "pad.json" are two presets: a save under
// "Pad" selects the file it wrote, and replacing "Pad.json" while "pad.json" is loaded is asked.
TEST_F(Library, FileNamesThatDifferOnlyInCaseAreTwoPresets)
{
    if (!juce::File::areFileNamesCaseSensitive())
        GTEST_SKIP() << "this file system does not tell case apart";
    // Both documents carry the same name, so only the file name can tell the two presets apart.
    // The cutoffs 0.1 and 0.9 show which one was loaded.
    write("Pad.json", R"({"name": "Pad", "panel": {"vcf1_cutoff": 0.1}})");
    write("pad.json", R"({"name": "Pad", "panel": {"vcf1_cutoff": 0.9}})");
    proc->rescanUserPresets();
    const auto user = userEntries();
    ASSERT_EQ(user.size(), 2u);
    EXPECT_EQ(user[0]->file.getFileName(), "Pad.json") << "a fixed order between the two";
    EXPECT_EQ(user[1]->file.getFileName(), "pad.json");

    // pad.json is the second user entry, one past the first index after the factory list.
    const int lower = kFactoryPresets + 1;
    proc->loadPreset(lower);
    ASSERT_FLOAT_EQ(value("vcf1_cutoff"), 0.9f);
    EXPECT_EQ(proc->fileReplacedBySave("Pad"), folder.getChildFile("Pad.json"))
        << "another preset's file: the player is asked";

    // The sound of pad.json, changed to 0.5, is saved as "Pad". It must go to Pad.json and select
    // that entry, although the preset loaded before came from the other file.
    proc->setExtValue("vcf1_cutoff", 0.5f);
    ASSERT_TRUE(proc->saveUserPreset("Pad"));
    ASSERT_EQ(userEntries().size(), 2u);
    EXPECT_EQ(proc->presetList()[size_t(proc->getCurrentProgram())].file, folder.getChildFile("Pad.json"));
    EXPECT_EQ(presetFromJson700(proc->presetList()[size_t(lower)].json).panel[size_t(findPanelParam700("vcf1_cutoff"))],
              0.9f) << "pad.json is untouched";
}

TEST_F(Library, SavedFilesEndEveryLineWithCarriageReturnAndLineFeed)
{
    proc->loadPreset(indexOf("Ensemble Strings"));
    ASSERT_TRUE(proc->saveUserPreset("Lines"));
    // The raw bytes are read so that no text conversion can hide which line ends were written.
    juce::MemoryBlock bytes;
    ASSERT_TRUE(folder.getChildFile("Lines.json").loadFileAsData(bytes));
    const auto* text = static_cast<const char*>(bytes.getData());
    int lineEnds = 0;
    for (size_t i = 0; i < bytes.getSize(); ++i)
        if (text[i] == '\n')
        {
            // This guards the look at text[i - 1]: a line feed as the very first byte has nothing
            // before it.
            ASSERT_GT(i, 0u);
            ASSERT_EQ(text[i - 1], '\r') << "at byte " << i;
            ++lineEnds;
        }
    EXPECT_GT(lineEnds, kNumPanelParams700) << "one member a line";
    // The cast matters: where char is signed, a byte of 0xef would read as a negative number and
    // the check could never fail.
    EXPECT_NE(static_cast<unsigned char>(text[0]), 0xef) << "no byte-order mark";

    // The file is parsed back and compared exactly, so the text must hold enough digits to restore
    // each panel value unchanged.
    const auto saved = presetFromJson700(juce::JSON::parse(juce::String::fromUTF8(text, int(bytes.getSize()))));
    EXPECT_EQ(saved.panel, proc->currentAsPreset("Lines", {}).panel);
    EXPECT_EQ(saved.name, "Lines");
    EXPECT_EQ(saved.category, "User");
    EXPECT_EQ(saved.cables.size(), 2u);
}

// One typed preset name and the file it must end up in, directly inside the user folder.
struct NameCase
{
    const char* typed;
    const char* fileName; // nullptr: nothing may be written
};

class SaveNames : public UserFolderFixture, public ::testing::WithParamInterface<NameCase> {};

TEST_P(SaveNames, ATypedNameNeverWritesOutsideTheFolder)
{
    const auto& c = GetParam();
    const auto outside = folder.getSiblingFile("kalvex_escape.json");
    const bool saved = proc->saveUserPreset(c.typed);
    EXPECT_FALSE(outside.exists());
    // This is where "../evil" would land if the typed path were followed as it stands.
    EXPECT_FALSE(folder.getParentDirectory().getChildFile("evil.json").exists());
    if (c.fileName == nullptr)
    {
        EXPECT_FALSE(saved);
        // The search is recursive and counts directories too, so a refused name may not even leave
        // an empty subfolder behind.
        EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, true).size(), 0);
        EXPECT_EQ(proc->presetName(), "Init") << "nothing saved, nothing renamed";
        return;
    }
    EXPECT_TRUE(saved);
    const auto files = folder.findChildFiles(juce::File::findFilesAndDirectories, true);
    // Exactly one entry at any depth: a separator taken literally in "sub/dir\name" would add a
    // directory and fail here.
    ASSERT_EQ(files.size(), 1);
    EXPECT_EQ(files[0].getParentDirectory(), folder);
    EXPECT_EQ(files[0].getFileName(), c.fileName);
}

// Separators, leading dots and characters such as ? < > : * are dropped, and a name with nothing
// left is refused. "what? <no>: *" keeps the space before its last character, giving "what no
// .json". ".hidden" loses its dot, because a hidden file would not be listed.
INSTANTIATE_TEST_SUITE_P(Names, SaveNames, ::testing::Values(
    NameCase{"Plain", "Plain.json"},
    NameCase{"../evil", "evil.json"},
    NameCase{"../../kalvex_escape", "kalvex_escape.json"},
    NameCase{"sub/dir\\name", "subdirname.json"},
    NameCase{"/etc/passwd", "etcpasswd.json"},
    NameCase{"what? <no>: *", "what no .json"},
    NameCase{"", nullptr},
    NameCase{"   ", nullptr},
    NameCase{"..", nullptr},
    NameCase{"/../", nullptr},
    NameCase{"???", nullptr},
    NameCase{".hidden", "hidden.json"},
    NameCase{". . .", nullptr}));

TEST_F(Library, HiddenFilesOfAnInterruptedSaveAreNeverListed)
{
    // The content is a valid preset, so the leading dot in the file name is the one thing that can
    // keep it off the list.
    write(".Pad_temp1a2b3c.json", R"({"name": "Half a save"})");
    write("Pad.json", R"({"name": "Pad"})");
    proc->rescanUserPresets();
    const auto user = userEntries();
    ASSERT_EQ(user.size(), 1u);
    EXPECT_EQ(user[0]->name, "Pad");
}

TEST_F(Library, FactoryResourcesOtherThanPresetsAreNotListed)
{
    // Preset resources are recognised by the underscore that starts their name. If a preset is
    // added to the binary data without raising kFactoryPresets, the first check fails; if another
    // resource slips into the list, the second does.
    int presetResources = 0;
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        presetResources += juce::String(BinaryData::namedResourceList[i]).startsWith("_") ? 1 : 0;
    EXPECT_EQ(presetResources, kFactoryPresets);
    EXPECT_EQ(proc->presetList().size(), size_t(kFactoryPresets));
}
} // namespace
