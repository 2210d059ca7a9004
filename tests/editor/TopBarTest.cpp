// The top bar as the player uses it: stepping through presets with wrap-around, every entry of the
// preset menu, Init, the random patch, the page and view buttons, and how the bar looks.
#include "BarFixture.h"
#include "../processor/ProcessorProbe.h"
#include "EditorTestSupport.h"

#include <set>

namespace
{
using TopBar = BarFixture;

// Every item of a menu and its submenus, in menu order, with the group it is in.
struct MenuEntry
{
    // Title of the submenu that holds the item; empty for items at the top level.
    juce::String group;
    int id;
    juce::String text;
    bool ticked, enabled;
};

// Flattens the menu by recursion. A submenu's own row is not listed, only its items, and
// separators are skipped. An item nested deeper gets the title of the innermost submenu alone.
std::vector<MenuEntry> entriesOf(const juce::PopupMenu& menu, const juce::String& group = {})
{
    std::vector<MenuEntry> entries;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
    {
        const auto& item = it.getItem();
        if (item.subMenu != nullptr)
        {
            // Added at the point where the submenu is met, which keeps the result in menu order;
            // the tests rely on that when they take the last two entries.
            const auto inner = entriesOf(*item.subMenu, item.text);
            entries.insert(entries.end(), inner.begin(), inner.end());
        }
        else if (!item.isSeparator)
            entries.push_back({group, item.itemID, item.text, item.isTicked, item.isEnabled});
    }
    return entries;
}

// Titles of the top-level submenus in menu order; submenus inside them are not searched.
juce::StringArray groupsOf(const juce::PopupMenu& menu)
{
    juce::StringArray groups;
    for (juce::PopupMenu::MenuItemIterator it(menu); it.next();)
        if (it.getItem().subMenu != nullptr)
            groups.add(it.getItem().text);
    return groups;
}

struct StepCase
{
    int from;    // program; -1 means the last one
    bool next;   // ">" rather than "<"
    int to;      // -1 means the last one
};

class Stepping : public BarFixture, public ::testing::WithParamInterface<StepCase> {};

TEST_P(Stepping, PreviousAndNextWrapAroundTheList)
{
    // Worked out from the live list, so the -1 in a case stays right when presets are added.
    const int last = static_cast<int>(proc->presetList().size()) - 1;
    const auto& c = GetParam();
    proc->loadPreset(c.from < 0 ? last : c.from);
    editortest::click(c.next ? bar->nextButton : bar->prevButton);
    const int expected = c.to < 0 ? last : c.to;
    EXPECT_EQ(proc->getCurrentProgram(), expected);
    EXPECT_EQ(proc->presetName(), proc->presetList()[size_t(expected)].name);
    // The bar shows the category in capitals, three spaces and then the name.
    EXPECT_EQ(shownPreset(), proc->presetList()[size_t(expected)].category.toUpperCase() + "   " + proc->presetName());
}

// Both ends wrap, from 0 back to the last and from the last on to 0; the two cases from 5 show a
// plain step each way.
INSTANTIATE_TEST_SUITE_P(Wrap, Stepping, ::testing::Values(
    StepCase{0, false, -1}, StepCase{-1, true, 0}, StepCase{5, true, 6}, StepCase{5, false, 4}));

TEST_F(TopBar, SteppingReachesUserPresetsAfterTheFactoryOnes)
{
    write("Mine.json", R"({"name": "Mine", "panel": {"vcf1_cutoff": 0.2}})");
    proc->rescanUserPresets();
    // Programs count from 0, so this is the last factory preset, and kFactoryPresets is the index
    // of the first user one. With a single user file, the next step after it wraps to 0.
    proc->loadPreset(kFactoryPresets - 1);
    editortest::click(bar->nextButton);
    EXPECT_EQ(proc->getCurrentProgram(), kFactoryPresets);
    EXPECT_EQ(shownPreset(), "USER   Mine");
    editortest::click(bar->nextButton);
    EXPECT_EQ(proc->getCurrentProgram(), 0);
}

TEST_F(TopBar, TheMenuGroupsEveryPresetAndEachEntryLoadsWhatItNames)
{
    write("Mine.json", R"({"name": "Mine"})");
    proc->rescanUserPresets();
    // Gives the menu one preset to tick, index 7, which is checked further down.
    proc->loadPreset(7);

    const auto menu = bar->presetMenu();
    EXPECT_EQ(groupsOf(menu), juce::StringArray({"Basics", "Lead", "Brass", "Strings", "Pads", "Bass", "Bells",
                                                 "Keys", "Sequence", "FX", "Drone", "Drums", "User"}));
    const auto entries = entriesOf(menu);
    // The two extra entries are Init and the folder entry, which stand outside the groups.
    ASSERT_EQ(entries.size(), proc->presetList().size() + 2);

    std::set<int> ids;
    for (const auto& e : entries)
    {
        // The menu reports a choice by its id alone, so a repeated id would load the wrong preset.
        // insert() gives false in second when the id was already there.
        EXPECT_TRUE(ids.insert(e.id).second) << "item id " << e.id << " is used twice";
        EXPECT_TRUE(e.enabled) << e.text;
    }
    EXPECT_EQ(entries[entries.size() - 2].text, "Init");
    EXPECT_EQ(entries.back().text, "Show user presets folder");

    for (const auto& e : entries)
    {
        if (e.group.isEmpty())
            continue;
        // Preset ids are the list index plus 1, because a dismissed menu answers 0: id 1 is preset
        // 0, and id 8 is the ticked preset 7.
        const auto index = size_t(e.id - 1);
        ASSERT_LT(index, proc->presetList().size());
        EXPECT_EQ(e.group, proc->presetList()[index].category);
        // The entries were read before the loop, so the tick stays with index 7 although each pass
        // loads another preset.
        EXPECT_EQ(e.ticked, index == 7) << e.text;
        bar->choosePresetItem(e.id);
        EXPECT_EQ(proc->getCurrentProgram(), int(index));
        EXPECT_EQ(proc->presetName(), e.text);
        EXPECT_TRUE(shownPreset().endsWith("   " + e.text)) << shownPreset();
    }
}

TEST_F(TopBar, APresetWithoutCategoryIsListedUnderOther)
{
    // Blanks the category in the processor's own list; index 3 is menu id 4, the one entry allowed
    // in the group.
    ProcessorProbe::presets(*proc)[3].category = {};
    const auto groups = groupsOf(bar->presetMenu());
    // Without this the loop below would pass unnoticed when no such group exists.
    ASSERT_TRUE(groups.contains("Other"));
    for (const auto& e : entriesOf(bar->presetMenu()))
    {
        if (e.group == "Other")
        {
            EXPECT_EQ(e.id, 4);
        }
    }
}

TEST_F(TopBar, AnEmptyListLeavesInitAndTheFolderAndTheArrowsDoNothing)
{
    // An empty list has no index to wrap to, so the arrows must leave the program at 0 instead of
    // calculating with a size of zero.
    ProcessorProbe::presets(*proc).clear();
    const auto entries = entriesOf(bar->presetMenu());
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].text, "Init");
    editortest::click(bar->nextButton);
    editortest::click(bar->prevButton);
    EXPECT_EQ(proc->getCurrentProgram(), 0);
}

TEST_F(TopBar, DismissingTheMenuChangesNothing)
{
    proc->loadPreset(4);
    // Differs from the loaded preset, so a reload of program 4 would show up here even though the
    // program number stayed the same.
    proc->setExtValue("vcf1_cutoff", 0.123f);
    // 0 is what JUCE's popup menu answers when it closes without a choice.
    bar->choosePresetItem(0);
    EXPECT_EQ(proc->getCurrentProgram(), 4);
    EXPECT_FLOAT_EQ(value("vcf1_cutoff"), 0.123f);
}

TEST_F(TopBar, InitResetsEveryControlAndSettingAndRemovesTheCables)
{
    proc->loadPreset(indexOf("Ensemble Strings"));
    // Needed for the check after Init: with no cables to begin with, finding none later would
    // prove nothing.
    ASSERT_FALSE(proc->cablesSnapshot().empty());
    proc->setExtValue("voices", 3.0f);
    // Moved away like "voices", but this one must survive Init.
    proc->setExtValue("output", -6.0f);

    bar->choosePresetItem(TopBar700::kInitItem);
    // Compares each panel control with its own default and stops at the first one that differs,
    // naming it.
    for (int i = 0; i < kNumPanelParams700; ++i)
        ASSERT_FLOAT_EQ(proc->panelValues()[size_t(i)]->load(), panelParam700(i).def) << panelParam700(i).id;
    EXPECT_FLOAT_EQ(value("voices"), 0.0f);
    EXPECT_FLOAT_EQ(value("output"), -6.0f) << "the output level belongs to the player";
    EXPECT_TRUE(proc->cablesSnapshot().empty());
    EXPECT_EQ(proc->presetName(), "Init");
    // Init from the menu does not change the program number, so the bar must go by the preset name
    // and leave out the category of the program it no longer plays.
    EXPECT_EQ(shownPreset(), "Init") << "no category: the program is still Ensemble Strings";

    proc->loadPreset(0);
    bar->choosePresetItem(TopBar700::kInitItem);
    EXPECT_EQ(shownPreset(), "BASICS   Init") << "the factory Init is the program";
}

TEST_F(TopBar, TheFolderEntryCreatesAndShowsTheUserFolder)
{
    // The folder must be absent at the start, or the check that the menu entry creates it would
    // say nothing.
    ASSERT_FALSE(folder.exists());
    bar->choosePresetItem(TopBar700::kFolderItem);
    EXPECT_TRUE(folder.isDirectory());
    ASSERT_EQ(revealed.size(), 1u);
    EXPECT_EQ(revealed[0], folder);
    EXPECT_TRUE(messages.isEmpty());
}

// A file browser that cannot be started, or a folder that cannot be made, is said, with the
// folder's path so the player can find it.
TEST_F(TopBar, AFolderThatCannotBeShownIsSaidSo)
{
    revealWorks = false;
    bar->choosePresetItem(TopBar700::kFolderItem);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].contains("could not be shown")) << messages[0];
    EXPECT_TRUE(messages[0].contains(folder.getFullPathName())) << messages[0];

    revealWorks = true;
    const auto blocker = root.getChildFile("a file");
    ASSERT_TRUE(blocker.replaceWithText("x"));
    proc->setPresetFolder(blocker.getChildFile("Presets")); // inside a file: cannot be made
    bar->choosePresetItem(TopBar700::kFolderItem);
    // The one entry comes from the first half, where showing was tried and failed. Here the folder
    // cannot be created, so showing must not be tried at all.
    EXPECT_EQ(revealed.size(), 1u) << "nothing to show";
    ASSERT_EQ(messages.size(), 2);
    EXPECT_TRUE(messages[1].contains(proc->presetFolder().getFullPathName())) << messages[1];
}

TEST_F(TopBar, RandomKeepsTheCablesAndShowsRandom)
{
    proc->loadPreset(indexOf("Ensemble Strings"));
    const auto cables = proc->cablesSnapshot();
    const float before = value("vcf1_cutoff");
    editortest::click(bar->randomButton);
    EXPECT_EQ(proc->presetName(), "Random");
    EXPECT_EQ(shownPreset(), "Random");
    // Compares the number of cables only, not where each one goes.
    EXPECT_EQ(proc->cablesSnapshot().size(), cables.size());
    EXPECT_NE(value("vcf1_cutoff"), before) << "a cutoff is drawn anew (equal only by a 1 in 2^24 chance)";
    EXPECT_EQ(bar->randomButton.getTooltip(), "Random patch: oscillators, filters, envelopes and LFOs (keeps the cables)");
}

TEST_F(TopBar, PageAndViewButtonsLightTheRightButtonsAndReport)
{
    EXPECT_TRUE(bar->synthButton.getToggleState());
    EXPECT_FALSE(bar->settingsButton.getToggleState());

    editortest::click(bar->settingsButton);
    EXPECT_EQ(bar->page, 1);
    EXPECT_FALSE(bar->synthButton.getToggleState());
    EXPECT_TRUE(bar->settingsButton.getToggleState());
    EXPECT_EQ(pages, std::vector<int>({1}));

    // Starts from the settings page, so the first click both selects a view and brings the panel
    // back; the other three find the panel already showing.
    for (int v : {2, 0, 3, 1})
    {
        editortest::click(bar->viewButtons[size_t(v)]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(bar->viewButtons[size_t(i)].getToggleState(), i == v) << "view " << v << " button " << i;
        EXPECT_EQ(views.back(), v);
    }
    EXPECT_EQ(views.size(), 4u);
    // Page changes are reported, not clicks: four view clicks add a single 0 after the 1.
    EXPECT_EQ(pages, std::vector<int>({1, 0})) << "a view brings the panel back once";
    EXPECT_EQ(bar->page, 0);
    EXPECT_TRUE(bar->synthButton.getToggleState());

    editortest::click(bar->settingsButton);
    editortest::click(bar->synthButton);
    EXPECT_EQ(pages, std::vector<int>({1, 0, 1, 0}));
    EXPECT_FALSE(bar->settingsButton.getToggleState());
}

// Each button stands for one page, 0 or 1, so on page 2 neither may stay lit from before.
TEST_F(TopBar, AnyOtherPageHidesBothAndLightsNeitherButton)
{
    bar->setPage(2);
    EXPECT_FALSE(bar->synthButton.getToggleState());
    EXPECT_FALSE(bar->settingsButton.getToggleState());
    EXPECT_EQ(pages.back(), 2);
}

// The arrows and the preset button stand 2 pixels apart: 210 + 28 + 2 = 240 and 240 + 330 + 2 =
// 572. The settings button ends at 1686 + 96 = 1782, 18 pixels short of the bar's width of 1800.
TEST_F(TopBar, ButtonsSitWhereTheBarPlacesThem)
{
    EXPECT_EQ(bar->prevButton.getBounds(), juce::Rectangle<int>(210, 10, 28, 26));
    EXPECT_EQ(bar->presetButton.getBounds(), juce::Rectangle<int>(240, 10, 330, 26));
    EXPECT_EQ(bar->nextButton.getBounds(), juce::Rectangle<int>(572, 10, 28, 26));
    EXPECT_EQ(bar->viewButtons[3].getBounds(), juce::Rectangle<int>(1060, 10, 50, 26));
    EXPECT_EQ(bar->settingsButton.getBounds(), juce::Rectangle<int>(1686, 10, 96, 26));
    EXPECT_EQ(bar->synthButton.getBounds(), juce::Rectangle<int>(1610, 10, 72, 26));
}

TEST(BarLook, ColoursAndFontsOfTheButtonsAndTheMenu)
{
    BarLookAndFeel700 look;
    EXPECT_EQ(look.findColour(juce::PopupMenu::backgroundColourId), juce::Colour(0xff161618));
    EXPECT_EQ(look.findColour(juce::PopupMenu::highlightedBackgroundColourId), juce::Colour(0xff2c2c30));
    EXPECT_EQ(look.findColour(juce::PopupMenu::textColourId), juce::Colour(0xffe6e4dc));
    EXPECT_EQ(look.findColour(juce::TextButton::textColourOnId), juce::Colour(0xffffffff));
    EXPECT_EQ(look.findColour(juce::TextButton::textColourOffId), juce::Colour(0xffb8b5ac));
    juce::TextButton b;
    EXPECT_FLOAT_EQ(look.getTextButtonFont(b, 26).getHeight(), 12.0f);
    EXPECT_TRUE(look.getTextButtonFont(b, 40).isBold());
    EXPECT_FLOAT_EQ(look.getPopupMenuFont().getHeight(), 15.0f) << "every menu opens unscaled at this size";
    EXPECT_FALSE(look.getPopupMenuFont().isBold());
}

// Close to a colour, allowing for the base class's shading and anti-aliasing.
bool near(juce::Colour a, juce::Colour b, int tolerance = 10)
{
    return std::abs(a.getRed() - b.getRed()) <= tolerance && std::abs(a.getGreen() - b.getGreen()) <= tolerance
           && std::abs(a.getBlue() - b.getBlue()) <= tolerance;
}

TEST_F(TopBar, TheBarDrawsLitAndDarkButtonsOnItsGradient)
{
    // View 1 is the CONSOLE button, which has to be lit for the pixel checks below.
    bar->setView(1);
    proc->loadPreset(indexOf("Ensemble Strings"));
    const auto image = editortest::snapshot(*bar, "top_bar");
    ASSERT_EQ(image.getWidth(), 1800);
    ASSERT_EQ(image.getHeight(), 46);
    // Inside a button, away from its text: the lit CONSOLE and the dark SEQUENCER.
    EXPECT_TRUE(near(image.getPixelAt(864, 14), juce::Colour(0xff34343a), 14)) << image.getPixelAt(864, 14).toString();
    // The tolerance of 14 still tells the two apart: a lit button's red is 52 and may fall to 38,
    // a dark one's is 23 and may rise to 37, so no pixel can pass for both.
    EXPECT_TRUE(near(image.getPixelAt(764, 14), juce::Colour(0xff17171a), 14)) << image.getPixelAt(764, 14).toString();
    EXPECT_TRUE(near(image.getPixelAt(1300, 2), juce::Colour(0xff1f1f22), 3)) << "the gradient's top";
    // Row 45 is the last of the 46 rows.
    EXPECT_TRUE(near(image.getPixelAt(1300, 45), juce::Colour(0xff000000), 2)) << "the bottom line";

    // The button texts are drawn: the lit button's middle holds white, the dark one's light grey.
    auto brightest = [&image](juce::Rectangle<int> r) {
        // The brightest pixel in an area shows whether text was drawn there without depending on
        // the exact shape of the letters.
        float best = 0;
        for (int y = r.getY(); y < r.getBottom(); ++y)
            for (int x = r.getX(); x < r.getRight(); ++x)
                best = std::max(best, image.getPixelAt(x, y).getBrightness());
        return best;
    };
    EXPECT_GT(brightest({880, 16, 60, 14}), 0.9f);
    // The light grey text has a brightness of about 184 / 255 = 0.72, and anti-aliasing can lower
    // it, hence a lower limit than for the lit button's white.
    EXPECT_GT(brightest({780, 16, 60, 14}), 0.6f);
    EXPECT_GT(brightest({260, 16, 200, 14}), 0.6f) << "the preset name";
    EXPECT_GT(brightest({18, 10, 80, 26}), 0.8f) << "the legend";
}

TEST_F(TopBar, AnswerAfterTheBarIsGoneDoesNothing)
{
    proc->saveUserPreset("Kept");
    // Leaves "Kept" so that saving under that name clashes with its file and raises the question.
    proc->loadPreset(0);
    bar->saveDialogFinished(1, "Kept");
    ASSERT_EQ(questions.size(), 1);
    bar.reset(); // the editor closed with the question still open
    // The callback outlives the bar it was made for, so it has to notice that the bar is gone
    // before using it. Had the save gone ahead, the preset would now be called "Kept".
    pendingAnswer(true);
    EXPECT_EQ(proc->presetName(), "Init");
}
} // namespace
