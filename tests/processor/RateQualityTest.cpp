// The same sound at every host rate and quality: a few factory presets play one note at 44.1, 48
// and 96 kHz and at 1x, 2x and 4x, and their octave-band balance, loudness and release time are
// compared with the same preset at 48 kHz and 2x.
#include "ProcessorFixture.h"

#include "../engine/Measure.h"

#include <cstdio>

namespace
{
constexpr double kHeld = 1.0, kTail = 1.5; // seconds
constexpr double kBands[] = {63, 125, 250, 500, 1000, 2000, 4000, 8000};
constexpr int kNumBands = 8;

struct Heard
{
    double bandDb[kNumBands] = {}; // each octave's share of the held note's power
    double levelDb = 0.0;          // RMS of the held note
    double releaseSeconds = 0.0;   // from note-off until 20 ms windows are 20 dB down
};

Heard play(int program, double rate, int quality)
{
    KalvexProcessor proc;
    proc.setCurrentProgram(program);
    proc.setExtValue("quality", static_cast<float>(quality));
    proc.setExtValue("drift", 0.0f);
    constexpr int blockSize = 256;
    proc.prepareToPlay(rate, blockSize);

    juce::AudioBuffer<float> buffer(2, blockSize);
    juce::MidiBuffer midi;
    std::vector<float> out;
    const int held = static_cast<int>(kHeld * rate), total = static_cast<int>((kHeld + kTail) * rate);
    for (int start = 0; start < total; start += blockSize)
    {
        if (start == 0)
            midi.addEvent(juce::MidiMessage::noteOn(1, 48, juce::uint8(100)), 0);
        if (start <= held && held < start + blockSize)
            midi.addEvent(juce::MidiMessage::noteOff(1, 48), held - start);
        proc.processBlock(buffer, midi);
        out.insert(out.end(), buffer.getReadPointer(0), buffer.getReadPointer(0) + blockSize);
    }

    Heard h;
    // The held note from 0.3 s on, past the attack.
    const std::size_t n = rate > 60000.0 ? 16384 : 8192;
    std::vector<float> sustain(out.begin() + static_cast<long>(0.3 * rate), out.begin() + held);
    const auto p = measure::welch(sustain, n);
    auto bandPower = [&](double lo, double hi) { return measure::bandPower(p, rate, n, lo, hi); };
    const double all = bandPower(20.0, 20000.0);
    for (int b = 0; b < kNumBands; ++b)
        h.bandDb[b] = measure::powerDb(bandPower(kBands[b] / std::sqrt(2.0), kBands[b] * std::sqrt(2.0)) / all);

    const std::size_t middle = sustain.size() / 2 + static_cast<std::size_t>(0.3 * rate);
    h.levelDb = measure::db(measure::rms(out, middle, middle + sustain.size() / 2));
    // From note-off until a 20 ms window is 20 dB below the 20 ms before the note-off.
    h.releaseSeconds = measure::fallSeconds(out, static_cast<std::size_t>(held), static_cast<std::size_t>(0.02 * rate),
                                            0.1, rate, kTail);
    return h;
}

class RateAndQuality : public ::testing::TestWithParam<int> {};

TEST_P(RateAndQuality, SoundsTheSameAtEveryRateAndQuality)
{
    const int program = GetParam();
    const Heard reference = play(program, 48000.0, 1);
    double loudest = -1e9;
    for (double b : reference.bandDb)
        loudest = std::max(loudest, b);
    std::printf("  program %d at 48 kHz 2x: level %.1f dB, release %.3f s\n", program, reference.levelDb,
                reference.releaseSeconds);

    for (double rate : {44100.0, 48000.0, 96000.0})
        for (int quality : {0, 1, 2})
        {
            const Heard h = play(program, rate, quality);
            const std::string where = "program " + std::to_string(program) + " at " + std::to_string(int(rate))
                                    + " Hz, quality " + std::to_string(quality);
            EXPECT_NEAR(h.levelDb, reference.levelDb, 1.0) << where;
            EXPECT_NEAR(h.releaseSeconds, reference.releaseSeconds, 0.15 * reference.releaseSeconds + 0.02) << where;
            for (int b = 0; b < kNumBands; ++b)
            {
                // Bands that carry the sound; at 1x the aliases of a bright patch add a little to the
                // top octave.
                const double tolerance = quality == 0 && kBands[b] >= 8000.0 ? 2.5 : 1.5;
                if (reference.bandDb[b] > loudest - 30.0)
                {
                    EXPECT_NEAR(h.bandDb[b], reference.bandDb[b], tolerance) << where << ", " << kBands[b] << " Hz band";
                }
            }
        }
}

// Init, a lead, a bass and a pad through the phaser.
INSTANTIATE_TEST_SUITE_P(Presets, RateAndQuality, ::testing::Values(0, 1, 5, 4));
} // namespace
