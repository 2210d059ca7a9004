// Saving from the top bar into a temporary user folder: what the dialog's buttons do with a new name, the loaded preset
// saved again, a name that would replace another preset's file (asked first), names that cannot
// be files, a folder that cannot be written, and the saved file loading back the same sound.
#include "BarFixture.h"
#include "SameCables.h"

namespace
{
using Save = BarFixture;

// Reads the whole file as raw bytes for a before and after comparison. The result of the load is
// ignored, so a missing file gives an empty block and two missing files compare equal; callers
// must make sure the file was written first.
juce::MemoryBlock bytesOf(const juce::File& f)
{
    juce::MemoryBlock b;
    f.loadFileAsData(b);
    return b;
}

// A result of 1 means the dialog was accepted. The spaces around the typed name are dropped before
// it becomes the preset name and the file name, so "  My Pad " ends up in "My Pad.json".
TEST_F(Save, ANewNameWritesTheFileAndShowsItAsTheUserPreset)
{
    proc->loadPreset(indexOf("Ensemble Strings"));
    bar->saveDialogFinished(1, "  My Pad ");
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(folder.getChildFile("My Pad.json").existsAsFile());
    EXPECT_EQ(proc->presetName(), "My Pad");
    EXPECT_EQ(shownPreset(), "USER   My Pad");
    // The current program must have moved to the new list entry as well; otherwise the bar would
    // show one preset while the arrows step from another.
    EXPECT_EQ(proc->presetList()[size_t(proc->getCurrentProgram())].file, folder.getChildFile("My Pad.json"));
}

TEST_F(Save, CancelOrAnEmptyNameSavesNothingSilently)
{
    // Result 0 comes with a usable name, so only the cancel can stop that save; the other two are
    // accepted but hold nothing once trimmed.
    for (const auto& [result, name] : {std::pair<int, const char*>{0, "Pad"}, {1, ""}, {1, "   "}})
        bar->saveDialogFinished(result, name);
    // Not even the folder may appear: it is made by a real save, not by opening or leaving the
    // dialog.
    EXPECT_FALSE(folder.exists());
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(proc->presetName(), "Init");
}

TEST_F(Save, SavingTheLoadedPresetAgainReplacesItWithoutAsking)
{
    bar->saveDialogFinished(1, "My Pad");
    // Changing the sound between the two saves makes the files differ, so reading 0.3 back proves
    // that the second save replaced the first.
    proc->setExtValue("vcf1_cutoff", 0.3f);
    bar->saveDialogFinished(1, "My Pad");
    EXPECT_TRUE(questions.isEmpty());
    // Loading another preset in between keeps the last check from passing on the value that was
    // still live.
    proc->loadPreset(0);
    proc->loadPreset(indexOf("My Pad"));
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 0.3f);
}

// A name that would replace a file holding another preset: the loaded one under another name
// that cleans to the same file, or a different user preset altogether.
struct ClashCase
{
    const char* existing; // saved first
    const char* loaded;   // then loaded (nullptr: a factory preset)
    const char* typed;    // then typed in the dialog
    const char* file;     // the file both end up in
};

class Clash : public BarFixture, public ::testing::WithParamInterface<ClashCase> {};

// Each case goes through the same save twice, first declined and then accepted, so the second half
// also shows that declining left the question ready to be asked again.
TEST_P(Clash, AsksAndDecliningKeepsEveryFileAndTheName)
{
    const auto& c = GetParam();
    proc->loadPreset(indexOf("PWM Lead"));
    ASSERT_TRUE(proc->saveUserPreset(c.existing));
    // A bystander whose bytes must survive the declined save; the last case also uses it as the
    // loaded preset.
    ASSERT_TRUE(proc->saveUserPreset("Other"));
    if (c.loaded != nullptr)
        proc->loadPreset(indexOf(c.loaded));
    else
        proc->loadPreset(indexOf("Ensemble Strings"));
    proc->setExtValue("vcf1_cutoff", 0.4321f); // a sound of its own, whichever was loaded
    const int program = proc->getCurrentProgram();
    const auto name = proc->presetName();
    const auto target = folder.getChildFile(c.file);
    const auto before = bytesOf(target);
    const auto other = bytesOf(folder.getChildFile("Other.json"));

    bar->saveDialogFinished(1, c.typed);
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(c.file)) << questions[0];
    EXPECT_TRUE(questions[0].contains(c.existing)) << questions[0];
    // The question does not block: saveDialogFinished has already returned, and the save goes on
    // or stops only when this callback gets the answer.
    pendingAnswer(false);
    EXPECT_EQ(bytesOf(target), before);
    EXPECT_EQ(bytesOf(folder.getChildFile("Other.json")), other);
    EXPECT_EQ(proc->presetName(), name);
    EXPECT_EQ(proc->getCurrentProgram(), program);

    bar->saveDialogFinished(1, c.typed);
    ASSERT_EQ(questions.size(), 2);
    pendingAnswer(true);
    // When the typed name equals the existing one, as with "Pad", the changed cutoff is what makes
    // the bytes differ here.
    EXPECT_NE(bytesOf(target), before);
    // The preset keeps the name as typed, "A:B", although its file is AB.json.
    EXPECT_EQ(proc->presetName(), c.typed);
    EXPECT_EQ(proc->presetList()[size_t(proc->getCurrentProgram())].file, target);
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 2) << "still two files";
}

// "A:B" loses its colon and lands on AB.json, so it clashes even with AB itself loaded. The two
// "Pad" cases type the very name of the existing preset while something else is loaded, which must
// still ask.
INSTANTIATE_TEST_SUITE_P(Names, Clash, ::testing::Values(
    ClashCase{"AB", "AB", "A:B", "AB.json"},
    ClashCase{"AB", nullptr, "A:B", "AB.json"},
    ClashCase{"Pad", nullptr, "Pad", "Pad.json"},
    ClashCase{"Pad", "Other", "Pad", "Pad.json"}));

struct BadName
{
    const char* typed;
};

class Illegal : public BarFixture, public ::testing::WithParamInterface<BadName> {};

TEST_P(Illegal, ANameThatCleansToNothingIsRefusedWithAMessage)
{
    proc->loadPreset(indexOf("PWM Lead"));
    bar->saveDialogFinished(1, GetParam().typed);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(questions.isEmpty());
    // The search is recursive and takes folders too, so a stray subfolder made from part of the
    // name would also be caught.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFilesAndDirectories, true).size(), 0);
    EXPECT_EQ(proc->presetName(), "PWM Lead");
}

// These names hold only dots, spaces and characters that are dropped from file names, so no file
// name is left. ".." matters in particular, since as a path it means the parent folder.
INSTANTIATE_TEST_SUITE_P(Names, Illegal, ::testing::Values(BadName{"???"}, BadName{".."}, BadName{"..."},
                                                           BadName{"/:*"}, BadName{". ."}));

// On Unix a file whose name starts with a dot is hidden. The dot is dropped from the file name
// only; the preset and the bar keep it.
TEST_F(Save, ALeadingDotNeverHidesThePreset)
{
    bar->saveDialogFinished(1, ".secret");
    EXPECT_TRUE(folder.getChildFile("secret.json").existsAsFile());
    EXPECT_EQ(proc->presetName(), ".secret");
    EXPECT_EQ(shownPreset(), "USER   .secret");
}

// The name, the program and the bar may change only after the file is written, so a failed save
// must leave all three on the preset loaded before.
TEST_F(Save, AFolderThatCannotBeWrittenLosesNothingAndSaysSo)
{
    proc->loadPreset(indexOf("PWM Lead"));
    const int program = proc->getCurrentProgram();
    ASSERT_TRUE(folder.replaceWithText("not a folder")); // a file where the folder should be
    bar->saveDialogFinished(1, "Lost");
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("could not be written")) << messages[0];
    EXPECT_EQ(proc->presetName(), "PWM Lead");
    EXPECT_EQ(proc->getCurrentProgram(), program);
    EXPECT_EQ(shownPreset(), "LEAD   PWM Lead");
    EXPECT_EQ(folder.loadFileAsString(), "not a folder");
}

TEST_F(Save, AFileThatCannotBeReplacedLosesNothingAndSaysSo)
{
    // A folder that is not empty sits where the preset file would go, so the name counts as taken
    // but a file cannot replace it. The save therefore passes the question and fails at the write.
    ASSERT_TRUE(folder.getChildFile("Blocked.json").createDirectory());
    ASSERT_TRUE(folder.getChildFile("Blocked.json/keep").replaceWithText("kept"));
    proc->loadPreset(indexOf("PWM Lead"));
    bar->saveDialogFinished(1, "Blocked");
    ASSERT_EQ(questions.size(), 1) << "something already has that name";
    pendingAnswer(true);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(proc->presetName(), "PWM Lead");
    EXPECT_EQ(folder.getChildFile("Blocked.json/keep").loadFileAsString(), "kept");
    // Only files directly in the folder are counted, so the "Blocked.json" folder itself does not
    // add to the number.
    EXPECT_EQ(folder.findChildFiles(juce::File::findFiles, false).size(), 0) << "no temporary file is left";
}

TEST_F(Save, TheSavedFileLoadsBackTheSamePanelSettingsAndCables)
{
    proc->loadPreset(indexOf("Ensemble Strings"));
    proc->setExtValue("vcf1_cutoff", 0.321f);
    proc->setExtValue("vco2_wave", 1.0f);
    proc->setExtValue("voices", 3.0f);
    proc->setExtValue("droop", 1.0f);
    proc->setExtValue("drift", 0.6f);
    auto cables = proc->cablesSnapshot();
    // One cable more than the factory preset has, so the comparison also covers a cable that
    // exists only in the saved file.
    cables.push_back({jk700::find("lfo2_out"), jk700::find("vco1_pwm"), "yellow"});
    proc->setCables(cables);
    // Taken before the save and under the same name and category as the later one, so the two
    // differ only if the file lost or changed something.
    const auto before = proc->currentAsPreset("Round Trip", "User");

    bar->saveDialogFinished(1, "Round Trip");
    proc->loadPreset(0);
    proc->loadPreset(indexOf("Round Trip"));
    const auto after = proc->currentAsPreset("Round Trip", "User");
    EXPECT_EQ(after.panel, before.panel);
    EXPECT_EQ(after.settings, before.settings);
    expectSameCables(after.cables, before.cables);
}
} // namespace
