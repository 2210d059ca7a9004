// Programs and saved state as a host uses them: the program list, the state round trip into a
// fresh instance (byte for byte, and the same audio), blocks that are no state at all, and a
// session saved over a preset, restored and followed by the host selecting the program again.
#include "ValidatorFixture.h"

#include <random>

namespace
{
using host700::chordAt;
using host700::render;

// A session saved over "Varnel Brass" with VCF1 Cutoff and Keyboard Voices changed: its state, the
// program's name (a host keeps the preset by its name or address, not by the framework's number:
// an LV2 host's list is in an order of its own that differs from one instance to the next) and the
// two changed values as the host shows them.
struct ChangedSession
{
    juce::MemoryBlock state;
    juce::String program, cutoffText, voicesText;
};

// The fixture's host helpers, for the function below.
struct HostHelpers : Validator
{
    using Validator::parameter;
    using Validator::programNamed;
    using Validator::state;
};

void saveChangesOverBrass(juce::AudioPluginInstance& first, float cutoffValue, float voicesValue,
                          ChangedSession& out)
{
    const int brass = HostHelpers::programNamed(first, "Varnel Brass");
    ASSERT_GE(brass, 0);
    first.setCurrentProgram(brass);
    render(first, 512, 512);
    auto* cutoff = HostHelpers::parameter(first, "VCF1 Cutoff");
    auto* voices = HostHelpers::parameter(first, "Keyboard Voices");
    ASSERT_TRUE(cutoff != nullptr && voices != nullptr);
    cutoff->setValueNotifyingHost(cutoffValue);
    voices->setValueNotifyingHost(voicesValue);
    out.cutoffText = cutoff->getCurrentValueAsText();
    out.voicesText = voices->getCurrentValueAsText();
    render(first, 512, 512);
    out.state = HostHelpers::state(first);
    EXPECT_EQ(first.getCurrentProgram(), brass);
    out.program = first.getProgramName(first.getCurrentProgram());
}

// The factory programs in order, from the preset documents the bundle embeds.
juce::StringArray factoryNames()
{
    juce::StringArray names;
    auto files = juce::File(KALVEX_PRESET_FOLDER).findChildFiles(juce::File::findFiles, false, "*.json");
    std::sort(files.begin(), files.end(), [](const juce::File& a, const juce::File& b) {
        return a.getFileName().compareIgnoreCase(b.getFileName()) < 0;
    });
    for (const auto& f : files)
        names.add(juce::JSON::parse(f)["name"].toString());
    return names;
}

// Selects the factory program at a place in our own order, by its name: an LV2 host numbers the
// presets in an order of its own, different from one instance to the next.
void selectFactoryProgram(juce::AudioPluginInstance& plugin, int place)
{
    const auto name = factoryNames()[place];
    for (int i = 0; i < plugin.getNumPrograms(); ++i)
        if (plugin.getProgramName(i) == name)
            return plugin.setCurrentProgram(i);
    ADD_FAILURE() << "no program named " << name;
}

TEST_P(Validator, EveryProgramInOrderSelectableAndSounding)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    const auto expected = factoryNames();
    ASSERT_EQ(expected.size(), 32);
    ASSERT_GE(plugin->getNumPrograms(), expected.size());
    // An LV2 host lists the bundle's presets in an order of its own; a VST3 host keeps ours.
    juce::StringArray listed;
    for (int i = 0; i < expected.size(); ++i)
        listed.add(plugin->getProgramName(i));
    auto sorted = expected;
    if (GetParam() == host700::Format::lv2)
    {
        listed.sort(false);
        sorted.sort(false);
    }
    EXPECT_EQ(listed, sorted);
    for (int i = 0; i < expected.size(); ++i)
    {
        SCOPED_TRACE(plugin->getProgramName(i));
        plugin->setCurrentProgram(i);
        EXPECT_EQ(plugin->getCurrentProgram(), i);
        const auto sound = render(*plugin, 4096, 512, chordAt(0, true));
        EXPECT_TRUE(sound.clean());
        render(*plugin, 512, 512, chordAt(0, false));
    }
}

TEST_P(Validator, StateRoundTripIsExact)
{
    auto first = load();
    ASSERT_NE(first, nullptr);
    selectFactoryProgram(*first, 3);
    std::mt19937 rng(11);
    for (auto* p : first->getParameters())
        if (rng() % 4 == 0 && p->getName(64) != "Oversampling")
            p->setValueNotifyingHost(std::uniform_real_distribution<float>(0.0f, 1.0f)(rng));
    const auto saved = state(*first);

    auto fresh = load();
    ASSERT_NE(fresh, nullptr);
    fresh->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));
    EXPECT_EQ(state(*fresh), saved) << "saving again gives the same block";
}

TEST_P(Validator, RestoredInstanceSoundsTheSame)
{
    auto first = load();
    ASSERT_NE(first, nullptr);
    selectFactoryProgram(*first, 3);
    const auto saved = state(*first);
    auto fresh = load();
    ASSERT_NE(fresh, nullptr);
    fresh->setStateInformation(saved.getData(), static_cast<int>(saved.getSize()));

    // Neither has played yet: from there the same notes give the same audio.
    // Parameters a host set reach the plug-in with the next block and glide there, a restored
    // state's at once; once the glides have ended (a quarter second) the two sound the same.
    const auto a = render(*first, 48000, 512, chordAt(100, true), nullptr, true);
    const auto b = render(*fresh, 48000, 512, chordAt(100, true), nullptr, true);
    ASSERT_EQ(a.samples.size(), b.samples.size());
    EXPECT_GT(a.peak, 0.0f);
    float difference = 0.0f;
    for (size_t i = 12000; i < a.samples.size(); ++i)
        difference = std::max(difference, std::abs(a.samples[i] - b.samples[i]));
    EXPECT_LT(difference, 1.0e-3f);
}

TEST_P(Validator, BlocksThatAreNoStateLeaveAWorkingInstance)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    selectFactoryProgram(*plugin, 5);
    const auto before = state(*plugin);

    std::mt19937 rng(5);
    juce::MemoryBlock random(1 << 20);
    for (size_t i = 0; i < random.getSize(); ++i)
        random[i] = static_cast<char>(rng());
    const juce::MemoryBlock empty;
    const juce::MemoryBlock truncated(before.getData(), before.getSize() / 2);

    for (const juce::MemoryBlock* block : {&empty, &truncated, static_cast<const juce::MemoryBlock*>(&random)})
    {
        SCOPED_TRACE(block->getSize());
        plugin->setStateInformation(block->getData(), static_cast<int>(block->getSize()));
        EXPECT_EQ(state(*plugin), before) << "the previous state stays";
        const auto sound = render(*plugin, 4096, 512, chordAt(0, true));
        EXPECT_TRUE(sound.clean());
        EXPECT_GT(sound.peak, 0.0f);
        render(*plugin, 512, 512, chordAt(0, false));
    }
}

// Load "Varnel Brass", change VCF1 Cutoff and Keyboard Voices, save the session, reopen it: the
// host restores the state into a new instance and then selects the saved program again.
TEST_P(Validator, ChangesOverAPresetSurviveTheProgramEcho)
{
    auto first = load();
    ASSERT_NE(first, nullptr);
    ChangedSession saved;
    ASSERT_NO_FATAL_FAILURE(saveChangesOverBrass(*first, 0.123f, 0.0f, saved));
    const auto& [session, program, cutoffText, voicesText] = saved;

    auto reopened = load();
    ASSERT_NE(reopened, nullptr);
    reopened->setStateInformation(session.getData(), static_cast<int>(session.getSize()));
    render(*reopened, 512, 512);
    const int echo = programNamed(*reopened, program);
    ASSERT_GE(echo, 0);
    reopened->setCurrentProgram(echo); // the host's echo
    render(*reopened, 512, 512);
    EXPECT_EQ(parameter(*reopened, "VCF1 Cutoff")->getCurrentValueAsText(), cutoffText);
    EXPECT_EQ(parameter(*reopened, "Keyboard Voices")->getCurrentValueAsText(), voicesText);
    EXPECT_EQ(state(*reopened), session);
}

// The same session reopened in the order Ardour 7 uses for a VST3: the new instance is told the
// saved program first (the preset loads), then gets the state, then runs; the values the plug-in
// reports with its blocks go back to its edit controller, and from there to its parameters.
TEST_P(Validator, ChangesOverAPresetSurviveAReopenThatSelectsTheProgramFirst)
{
    auto first = load();
    ASSERT_NE(first, nullptr);
    ChangedSession changed;
    ASSERT_NO_FATAL_FAILURE(saveChangesOverBrass(*first, 0.30f, 0.5f, changed)); // 0.5: "Poly 4", the third of five choices
    const auto& [session, program, cutoffText, voicesText] = changed;

    auto reopened = load();
    ASSERT_NE(reopened, nullptr);
    const int saved = programNamed(*reopened, program);
    ASSERT_GE(saved, 0);
    reopened->setCurrentProgram(saved); // reaches the plug-in as the state restore begins
    reopened->setStateInformation(session.getData(), static_cast<int>(session.getSize()));
    for (int i = 0; i < 4; ++i)
    {
        render(*reopened, 512, 512);
        state(*reopened); // hands what the blocks reported to the edit controller
    }
    EXPECT_EQ(parameter(*reopened, "VCF1 Cutoff")->getCurrentValueAsText(), cutoffText);
    EXPECT_EQ(parameter(*reopened, "Keyboard Voices")->getCurrentValueAsText(), voicesText);
    EXPECT_EQ(state(*reopened), session);
}
} // namespace
