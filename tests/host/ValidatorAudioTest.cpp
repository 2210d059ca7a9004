// What a host does with the audio side: instantiate, prepare, play and release again and again,
// at every common rate and block size, with blocks larger than announced and with a mono output.
#include "ValidatorFixture.h"

namespace
{
using host700::chordAt;
using host700::render;

// Strikes the chord at once and releases it after `held` samples.
host700::MidiSource chordHeldFor(long long held)
{
    auto on = chordAt(0, true), off = chordAt(held, false);
    return [on, off](juce::MidiBuffer& m, long long start, int n) {
        on(m, start, n);
        off(m, start, n);
    };
}

TEST_P(Validator, InstantiatePrepareProcessReleaseTenTimes)
{
    const double rates[] = {44100.0, 48000.0, 96000.0};
    const int blocks[] = {64, 512, 1024};
    for (int round = 0; round < 10; ++round)
    {
        SCOPED_TRACE(round);
        const double rate = rates[round % 3];
        const int block = blocks[(round / 3) % 3];
        auto plugin = load(rate, block);
        ASSERT_NE(plugin, nullptr);
        const auto sound = render(*plugin, block * 8, block, chordHeldFor(block * 4));
        EXPECT_TRUE(sound.clean());
        EXPECT_GT(sound.peak, 0.0f) << "the chord sounds";
        plugin->releaseResources();
        // Prepared again at another rate and size without a new instance.
        plugin->setRateAndBufferSizeDetails(rates[(round + 1) % 3], block / 2);
        plugin->prepareToPlay(rates[(round + 1) % 3], block / 2);
        EXPECT_TRUE(render(*plugin, block * 4, block / 2, chordHeldFor(block)).clean());
        plugin->releaseResources();
    }
}

TEST_P(Validator, EveryRateAndBlockSizeWithNotesPlaying)
{
    for (double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0})
    {
        for (int block : {1, 17, 64, 256, 1024, 4096})
        {
            SCOPED_TRACE(juce::String(rate) + " Hz, blocks of " + juce::String(block));
            auto plugin = load(rate, block);
            ASSERT_NE(plugin, nullptr);
            const auto length = static_cast<long long>(rate * 0.1);
            const auto sound = render(*plugin, std::max<long long>(length, block * 2), block, chordHeldFor(length / 2));
            EXPECT_TRUE(sound.finite);
            EXPECT_TRUE(sound.inRange) << sound.peak;
            EXPECT_EQ(sound.subnormals, 0);
            EXPECT_GT(sound.peak, 0.0f);
        }

        // Random block sizes up to the announced maximum, then silence once the tail has ended.
        SCOPED_TRACE(juce::String(rate) + " Hz, random blocks");
        auto plugin = load(rate, 1024);
        ASSERT_NE(plugin, nullptr);
        std::mt19937 rng(static_cast<unsigned>(rate));
        const auto held = static_cast<long long>(rate * 0.3);
        auto sound = render(*plugin, held * 2, 1024, chordHeldFor(held), &rng);
        EXPECT_TRUE(sound.clean());
        EXPECT_GT(sound.peak, 0.0f);
        const auto tail = static_cast<long long>(rate * (plugin->getTailLengthSeconds() + 1.0));
        render(*plugin, tail, 1024, {}, &rng);
        const auto after = render(*plugin, static_cast<long long>(rate), 1024, {}, &rng);
        EXPECT_TRUE(after.clean());
        EXPECT_LT(after.peak, 1.0e-4f) << "silence after the tail";
    }
}

TEST_P(Validator, ABlockLargerThanAnnouncedKeepsSounding)
{
    // VST3 forbids a host to exceed the maximum it announced, and the framework's VST3 wrapper maps
    // the host's block onto scratch channels of that size before the processor is called, so such
    // a block overruns the wrapper's own buffers whatever the instrument does.
    if (GetParam() == host700::Format::vst3)
        GTEST_SKIP() << "a VST3 host may not exceed its announced block size";
    auto plugin = load(48000.0, 256);
    ASSERT_NE(plugin, nullptr);
    EXPECT_TRUE(render(*plugin, 2048, 256, chordAt(0, true)).clean());
    const auto big = render(*plugin, 8192, 8192);
    EXPECT_TRUE(big.clean());
    EXPECT_GT(big.peak, 0.0f) << "the held chord goes on sounding";
    const auto back = render(*plugin, 1024, 256);
    EXPECT_TRUE(back.clean());
    EXPECT_GT(back.peak, 0.0f);
}

TEST_P(Validator, StereoAndMonoOutputs)
{
    for (const auto& set : {juce::AudioChannelSet::stereo(), juce::AudioChannelSet::mono()})
    {
        // An LV2 plug-in's ports are fixed by its description, which declares the stereo output.
        if (GetParam() == host700::Format::lv2 && set == juce::AudioChannelSet::mono())
            continue;
        SCOPED_TRACE(set.getDescription());
        auto plugin = load();
        ASSERT_NE(plugin, nullptr);
        plugin->releaseResources();
        auto layout = plugin->getBusesLayout();
        ASSERT_EQ(layout.outputBuses.size(), 1);
        layout.outputBuses.getReference(0) = set;
        ASSERT_TRUE(plugin->setBusesLayout(layout));
        plugin->prepareToPlay(48000.0, 512);
        EXPECT_EQ(plugin->getTotalNumOutputChannels(), set.size());
        const auto sound = render(*plugin, 4096, 512, chordAt(0, true));
        EXPECT_TRUE(sound.clean());
        EXPECT_GT(sound.peak, 0.0f);
    }
}

} // namespace
