// A host may send any float as a parameter's value: NaN, infinities, numbers far outside 0..1.
// A NaN keeps the last good value (the instrument sounds exactly as if it had never come), nothing
// the host sends makes the output anything but finite and under full scale, and a good value
// afterwards brings the sound back.
#include "FrameworkAssertions.h"
#include "ProcessorFixture.h"

#include <cmath>
#include <limits>
#include <memory>
#include <vector>

namespace
{
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// The monitor and output levels, a cutoff, the tuning controls, a switch and three settings that
// re-arrange the voices or the engine.
const char* const kControls[] = {"monitor",  "output",     "vcf1_cutoff", "vcf2_cutoff", "vco1_pitch", "vco1_fine",
                                 "kb_pitch", "vco1_range", "vca1_gain",   "voices",      "quality",    "drift"};

class NonFiniteValue : public ::testing::Test
{
protected:
    struct Instrument
    {
        std::unique_ptr<KalvexProcessor> proc = std::make_unique<KalvexProcessor>();
        juce::AudioBuffer<float> buffer{2, 64};
        juce::MidiBuffer midi;

        Instrument()
        {
            proc->prepareToPlay(48000.0, 64);
            midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
        }
        std::atomic<float>& raw(const char* id)
        {
            const int i = proc->parameterIds().indexOf(id);
            return i < kNumPanelParams700 ? *proc->panelValues()[size_t(i)] : *proc->settingValues()[size_t(i - kNumPanelParams700)];
        }
        juce::RangedAudioParameter& param(const char* id) { return *proc->parameter(id); }
        // `blocks` blocks of 64 samples, both channels appended to `out`.
        void play(int blocks, std::vector<float>& out)
        {
            for (int b = 0; b < blocks; ++b)
            {
                proc->processBlock(buffer, midi);
                for (int ch = 0; ch < 2; ++ch)
                    out.insert(out.end(), buffer.getReadPointer(ch), buffer.getReadPointer(ch) + 64);
            }
        }
    };

    static double rms(const std::vector<float>& x, size_t from)
    {
        double sum = 0.0;
        for (size_t i = from; i < x.size(); ++i)
            sum += double(x[i]) * x[i];
        return std::sqrt(sum / double(x.size() - from));
    }
    static void expectFiniteUnderFullScale(const std::vector<float>& x)
    {
        for (size_t i = 0; i < x.size(); ++i)
            ASSERT_TRUE(std::isfinite(x[i]) && std::abs(x[i]) <= 1.0f) << "sample " << i << ": " << x[i];
    }
};

// NaN in the value a control holds, then the good value again: the same samples as a twin that never
// saw it, since the engine kept the last good value throughout.
TEST_F(NonFiniteValue, NaNKeepsTheLastGoodValue)
{
    for (const char* id : kControls)
    {
        SCOPED_TRACE(id);
        Instrument twin, hit;
        std::vector<float> heard, expected;
        twin.play(30, expected);
        hit.play(5, heard);
        const float good = hit.raw(id).load();
        hit.raw(id).store(kNaN);
        hit.play(10, heard);
        hit.raw(id).store(good);
        hit.play(15, heard);
        ASSERT_NO_FATAL_FAILURE(expectFiniteUnderFullScale(heard));
        ASSERT_GT(rms(expected, 0), 1e-3) << "the note must sound for the comparison to mean anything";
        int differing = 0;
        for (size_t i = 0; i < expected.size(); ++i)
            differing += heard[i] != expected[i];
        EXPECT_EQ(differing, 0) << "samples that differ from the twin";
    }
}

// The host's own path, with every kind of bad value: finite audio under full scale throughout, and
// once the host sends the good value again the note sounds at its level again.
TEST_F(NonFiniteValue, HostValuesNeverPoisonTheSound)
{
    AllowFrameworkAssertions hostile; // the framework asserts on values outside a range
    for (const char* id : kControls)
        for (const float bad : {kNaN, kInf, -kInf, 1e30f, -1e30f, 7.5f, -3.0f})
        {
            SCOPED_TRACE(testing::Message() << id << " = " << bad);
            Instrument twin, hit;
            std::vector<float> heard, expected;
            twin.play(60, expected);
            hit.play(5, heard);
            const float good = hit.param(id).getValue();
            hit.param(id).setValueNotifyingHost(bad);
            hit.play(10, heard);
            hit.param(id).setValueNotifyingHost(good);
            hit.play(45, heard);
            ASSERT_NO_FATAL_FAILURE(expectFiniteUnderFullScale(heard));
            // A new voice layout releases every key and a new oversampling starts a fresh engine:
            // the note is gone by design, so only the sound's finiteness is asked of those two.
            if (juce::String(id) == "voices" || juce::String(id) == "quality")
                continue;
            const size_t tail = expected.size() - 20 * 128; // the last 20 blocks, long after the glide
            EXPECT_NEAR(rms(heard, tail), rms(expected, tail), 0.25 * rms(expected, tail));
        }
}
} // namespace
