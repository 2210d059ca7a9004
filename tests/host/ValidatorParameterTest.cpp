// Every parameter as a host sees it: random values read back as set (switches snapped to their
// positions), value texts that turn back into the same value, automation from another thread
// while the audio thread renders, and values no host should send (NaN, infinities, far outside
// 0..1) that leave the sound finite.
#include "ValidatorFixture.h"

#include <atomic>
#include <limits>
#include <random>
#include <thread>

namespace
{
using host700::chordAt;
using host700::render;

// What a careless host or a broken automation lane sends now and then.
constexpr float kHostile[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                              -std::numeric_limits<float>::infinity(), 1e30f, -1e30f, 7.5f, -3.0f, 1e-45f};

// A random value as automation sends it: mostly 0..1, one in eight from kHostile.
float automationValue(std::mt19937& rng)
{
    if (rng() % 8 == 0)
        return kHostile[rng() % std::size(kHostile)];
    return std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
}

// The value a parameter can actually hold nearest to v: its nearest step when it has steps.
float snapped(const juce::AudioProcessorParameter& p, float v)
{
    const int steps = p.getNumSteps();
    if (!p.isDiscrete() || steps < 2 || steps > 1000)
        return v;
    return std::round(v * float(steps - 1)) / float(steps - 1);
}

TEST_P(Validator, RandomValuesReadBack)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    std::mt19937 rng(17);
    for (int round = 0; round < 3; ++round)
        for (auto* p : plugin->getParameters())
        {
            if (!isInstruments(*p))
                continue;
            const float v = std::uniform_real_distribution<float>(0.0f, 1.0f)(rng);
            p->setValueNotifyingHost(v);
            render(*plugin, 64, 64);
            // A host may keep the value as it set it, or the position the instrument snapped it to.
            const float got = p->getValue();
            EXPECT_TRUE(std::abs(got - v) <= 1.0e-5f || std::abs(got - snapped(*p, v)) <= 1.0e-5f)
                << p->getName(64) << ": set " << v << ", read " << got;
        }
}

TEST_P(Validator, ValueTextTurnsBackIntoTheValue)
{
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    for (auto* p : plugin->getParameters())
    {
        if (!isInstruments(*p))
            continue;
        for (float v : {0.0f, 0.1f, 0.37f, 0.5f, 0.81f, 1.0f})
        {
            const auto text = p->getText(v, 1024);
            const float back = p->getValueForText(text);
            // The text rounds the value; read back it must name the same text again.
            EXPECT_EQ(p->getText(back, 1024), text) << p->getName(64) << " at " << v << ": \"" << text << "\"";
        }
    }
}

TEST_P(Validator, AutomationFromAnotherThreadWhileTheAudioRenders)
{
    auto plugin = load(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    std::atomic<bool> stop{false};
    std::thread automation([&] {
        std::mt19937 rng(23);
        auto& params = plugin->getParameters();
        while (!stop.load())
        {
            auto* p = params[static_cast<int>(rng() % unsigned(params.size()))];
            if (p->getName(64) != "Oversampling") // each change would restart the engine
                p->setValueNotifyingHost(automationValue(rng));
        }
    });
    host700::Sound sound;
    for (int round = 0; round < 20; ++round)
    {
        const auto s = render(*plugin, 4096, 256, chordAt(0, round % 2 == 0));
        sound.finite = sound.finite && s.finite;
        sound.subnormals += s.subnormals;
    }
    stop.store(true);
    automation.join();
    EXPECT_TRUE(sound.finite);
    EXPECT_EQ(sound.subnormals, 0);
}

// Hostile values on a quarter of the parameters at a time while chords play: the sound stays finite
// and within full scale, and with every parameter back at its first value a chord sounds again.
TEST_P(Validator, HostileValuesLeaveTheSoundFinite)
{
    auto plugin = load(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    auto& params = plugin->getParameters();
    std::vector<float> first;
    for (auto* p : params)
        first.push_back(p->getValue());
    std::mt19937 rng(29);
    host700::Sound sound;
    for (int round = 0; round < 12; ++round)
    {
        for (auto* p : params)
            if (isInstruments(*p) && rng() % 4 == 0)
                p->setValueNotifyingHost(kHostile[rng() % std::size(kHostile)]);
        const auto s = render(*plugin, 2048, 256, chordAt(0, round % 2 == 0));
        sound.finite = sound.finite && s.finite;
        sound.inRange = sound.inRange && s.inRange;
    }
    EXPECT_TRUE(sound.finite);
    EXPECT_TRUE(sound.inRange);

    for (int i = 0; i < params.size(); ++i)
        if (isInstruments(*params[i]))
            params[i]->setValueNotifyingHost(first[size_t(i)]);
    render(*plugin, 4096, 256, chordAt(0, false));
    const auto back = render(*plugin, 8192, 256, chordAt(0, true));
    EXPECT_TRUE(back.clean());
    EXPECT_GT(back.peak, 0.01f) << "the chord sounds again once the values are good";
}

// What the host shows for a parameter is what the instrument holds: after a program change the
// host's values follow the preset, here the cutoff of "Varnel Brass" and the monitor level of
// "Init", which differs from the table's default.
TEST_P(Validator, HostSeesTheInstrumentsValues)
{
    // A VST3 host hears of these changes from the plug-in's controller through its own message
    // loop, which a test does not run; an LV2 host reads them from the plug-in's notify port.
    if (GetParam() == host700::Format::vst3)
        GTEST_SKIP() << "needs the host's message loop";
    auto plugin = load();
    ASSERT_NE(plugin, nullptr);
    render(*plugin, 512, 512);
    const auto init = juce::JSON::parse(juce::File(KALVEX_PRESET_FOLDER).getChildFile("_00_init.json"));
    const auto brass = juce::JSON::parse(juce::File(KALVEX_PRESET_FOLDER).getChildFile("_02_varnel_brass.json"));
    auto* monitor = parameter(*plugin, "Monitor Level");
    auto* cutoff = parameter(*plugin, "VCF1 Cutoff");
    ASSERT_TRUE(monitor != nullptr && cutoff != nullptr);
    EXPECT_NEAR(monitor->getValue(), float(init["panel"]["monitor"]), 1.0e-5f);
    plugin->setCurrentProgram(programNamed(*plugin, "Varnel Brass"));
    render(*plugin, 512, 512);
    EXPECT_NEAR(cutoff->getValue(), float(brass["panel"]["vcf1_cutoff"]), 1.0e-5f);
}
} // namespace
