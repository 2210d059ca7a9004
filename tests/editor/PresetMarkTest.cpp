// The modified mark: the top bar shows " *" after the preset's name, and the preset menu ticks
// nothing, while a panel value, a setting that travels with a sound or the cables differ from the
// preset as loaded; returning everything clears it. RANDOM and Init are sounds of their own.
#include "BarFixture.h"
#include "EditorTestSupport.h"
#include "engine/Jacks700.h"

#include <algorithm>

namespace
{
// The fixture does the editor's part: it passes the processor's notices on to the bar's preset
// mark, which holds the loaded sound as the baseline to compare with. A test loads a sound,
// changes something, and asks marked(), which polls the bar before reading the answer. Loading a
// preset or pressing RANDOM moves the baseline, while turning a control or patching a cable leaves
// it where it was.
class Mark : public BarFixture
{
protected:
    void SetUp() override
    {
        BarFixture::SetUp();
        // As the editor passes the processor's notice on.
        proc->onPresetChanged = [this] {
            // The mark hears of the new preset first, so that the poll and the refresh work
            // against the new baseline.
            bar->presetMark().presetChanged();
            bar->poll();
            bar->refresh();
        };
    }

    void set(const char* id, float plain)
    {
        // The host call takes 0 to 1, while the tests give plain values such as switch position 2,
        // hence the conversion.
        auto* p = proc->parameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }
    float raw(const char* id) const { return proc->plainValue(id); }
    void patch(std::vector<Cable700> list)
    {
        proc->setCables(std::move(list));
        bar->presetMark().cablesChanged(); // as the editor passes the processor's notice on
    }
    bool marked()
    {
        // set() tells the bar nothing, so without this poll the answer could be from before the
        // change.
        bar->poll();
        return bar->showsModified();
    }
    int ticked()
    {
        int count = 0;
        // A std::function, because the lambda calls itself for submenus. Ticks are added up over
        // all levels, so a count of 1 means a single tick in the whole menu.
        std::function<void(const juce::PopupMenu&)> walk = [&](const juce::PopupMenu& m) {
            for (juce::PopupMenu::MenuItemIterator it(m); it.next();)
            {
                if (it.getItem().subMenu != nullptr)
                    walk(*it.getItem().subMenu);
                count += it.getItem().isTicked ? 1 : 0;
            }
        };
        walk(bar->presetMenu());
        return count;
    }
};

TEST_F(Mark, FollowsValuesSettingsAndCablesAgainstTheLoadedPreset)
{
    ASSERT_GT(proc->presetList().size(), 3u);
    proc->loadPreset(3);
    EXPECT_FALSE(marked());
    EXPECT_FALSE(bar->presetButton.getButtonText().endsWith("*"));
    EXPECT_EQ(ticked(), 1);

    struct Change
    {
        const char* what;
        std::function<void()> make, undo;
        bool marks;
    };
    // Read after the load, so that each undo can put back the preset's own values.
    const float pw = raw("vco1_pw"), range = raw("vco1_range");
    const float model = proc->settingValues()[ext700::vcf1_model]->load();
    const float output = proc->settingValues()[ext700::output]->load();
    const auto cables = proc->cablesSnapshot();
    // Each new value depends on the loaded one, so that it differs whatever the preset holds: a
    // pulse width of 0.5 goes to 0.9, and 0.6 goes to 0.1.
    const Change changes[] = {
        {"a knob", [&] { set("vco1_pw", pw > 0.5f ? 0.1f : 0.9f); }, [&] { set("vco1_pw", pw); }, true},
        {"a switch", [&] { set("vco1_range", range > 0.5f ? 0.0f : 2.0f); }, [&] { set("vco1_range", range); }, true},
        {"a setting of the sound", [&] { proc->setExtValue("vcf1_model", 1.0f - model); },
         [&] { proc->setExtValue("vcf1_model", model); }, true},
        {"the player's output level", [&] { proc->setExtValue("output", output - 6.0f); },
         [&] { proc->setExtValue("output", output); }, false},
        {"a cable", [&] {
             auto more = cables;
             more.push_back({jk700::find("lfo1_out"), jk700::find("vcf2_cv"), "white"});
             patch(more);
         },
         [&] { patch(cables); }, true},
    };
    for (const auto& c : changes)
    {
        SCOPED_TRACE(c.what);
        c.make();
        EXPECT_EQ(marked(), c.marks);
        EXPECT_EQ(bar->presetButton.getButtonText().endsWith(" *"), c.marks);
        EXPECT_EQ(ticked(), c.marks ? 0 : 1) << "a changed sound is not the preset";
        // A mark that merely remembered being touched would fail here. The knob's value also goes
        // through 0 to 1 and back, and must still count as equal.
        c.undo();
        EXPECT_FALSE(marked()) << "every value back clears the mark";
        EXPECT_EQ(ticked(), 1);
    }
}

TEST_F(Mark, CablesInAnotherOrderAreTheSamePatch)
{
    proc->loadPreset(0);
    auto list = proc->cablesSnapshot();
    // Reversing fewer than two cables changes nothing, so such a preset gets two cables of the
    // test's own.
    if (list.size() < 2)
    {
        list = {{jk700::find("vco1_saw"), jk700::find("vcf1_in"), "red"}, {jk700::find("lfo1_out"), jk700::find("vcf1_cv"), "blue"}};
        patch(list);
        // Takes the new cables as the baseline; otherwise they would count as a change and the
        // check below would stop the test.
        bar->presetMark().rebase();
    }
    ASSERT_FALSE(marked());
    std::reverse(list.begin(), list.end());
    patch(list);
    EXPECT_FALSE(marked());
}

TEST_F(Mark, InitAndRandomAreSoundsOfTheirOwn)
{
    Preset700 init;
    proc->loadPresetData(init);
    EXPECT_FALSE(marked());
    set("vcf1_cutoff", 0.01f);
    EXPECT_TRUE(marked());
    EXPECT_TRUE(bar->presetButton.getButtonText().contains("Init"));
    EXPECT_TRUE(bar->presetButton.getButtonText().endsWith(" *"));

    // The sound is marked at this point, so the next check also shows that RANDOM clears an old
    // mark.
    editortest::click(bar->randomButton);
    EXPECT_FALSE(marked()) << "RANDOM shows its own name, unchanged";
    set("vcf1_cutoff", raw("vcf1_cutoff") > 0.5f ? 0.1f : 0.9f);
    // The cutoff was moved by at least 0.4 from wherever RANDOM left it, for example from 0.7 to
    // 0.1.
    EXPECT_TRUE(marked());
}
} // namespace
