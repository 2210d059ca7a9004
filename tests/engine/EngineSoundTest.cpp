// The whole console rendered: a played key through the default patch, tuning measured on the VCO
// jacks, polyphony, power, the sequencer driving the voice, and a sweep of random panels and
// patches that must always stay finite and inside full scale.
#include "EngineFixture.h"

#include <cmath>
#include <cstdio>
#include <random>

using namespace jk700;

namespace
{
using EngineSound = EngineFixture;

TEST_F(EngineSound, DefaultPatchSoundsEquallyLeftAndRightWithAReverbTail)
{
    engine->noteOn(60, 0.8f);
    auto held = render(seconds(0.5));
    engine->noteOff(60);
    auto tail = render(seconds(1.2));

    const double left = held.rms(seconds(0.1), seconds(0.5));
    EXPECT_GT(left, 0.05) << "a key is clearly audible";
    EXPECT_NEAR(held.rms(seconds(0.1), seconds(0.5), true), left, left * 1e-4) << "centred pan";
    const double reverbTail = tail.rms(seconds(0.8), seconds(1.0));

    // Without the reverb return the same tail is far quieter.
    prepare();
    set(pi700::pan_lvl3, 0.0f);
    engine->noteOn(60, 0.8f);
    render(seconds(0.5));
    engine->noteOff(60);
    auto dry = render(seconds(1.2));
    const double dryTail = dry.rms(seconds(0.8), seconds(1.0));
    EXPECT_GT(reverbTail, 10.0 * dryTail) << "the release leaves the reverb ringing through channel 3";
    std::printf("held %.4f, tail 0.8-1.0 s after release: with reverb %.2e, without %.2e\n", left, reverbTail, dryTail);
}

struct TuningCase
{
    const char* name;
    int note;
    float range;
    float keyCv; // switch position: 0 On, 1 Off
    float pitch;
    float fine;
    double hz;
};

class Tuning : public EngineFixture, public ::testing::WithParamInterface<TuningCase> {};

// Frequency of the VCO1 sine jack from its rising zero crossings, interpolated between samples.
TEST_P(Tuning, Vco1PlaysTheExpectedFrequency)
{
    const auto& c = GetParam();
    prepare(48000.0, 1);
    set(pi700::vco1_range, c.range);
    set(pi700::vco1_keycv, c.keyCv);
    set(pi700::vco1_pitch, c.pitch);
    set(pi700::vco1_fine, c.fine);
    patch(vco1_sine, mult1_1); // a cable in the jack, so the oscillator computes it
    engine->noteOn(c.note, 1.0f);

    const int n = seconds(c.hz < 20.0 ? 8.0 : 3.0);
    double first = -1.0, last = -1.0;
    int crossings = 0;
    float previous = 0.0f;
    float l, r;
    for (int i = 0; i < n; ++i)
    {
        engine->render(&l, &r, 1);
        const float x = inside(*engine).jackValues[vco1_sine][0];
        if (i > 0 && previous < 0.0f && x >= 0.0f)
        {
            const double t = (i - 1) + previous / (previous - x);
            if (first < 0.0)
                first = t;
            last = t;
            ++crossings;
        }
        previous = x;
    }
    ASSERT_GT(crossings, 10);
    const double hz = (crossings - 1) * 48000.0 / (last - first);
    EXPECT_NEAR(1200.0 * std::log2(hz / c.hz), 0.0, 0.1) << c.name << ": " << hz << " Hz";
}

INSTANTIATE_TEST_SUITE_P(
    Engine, Tuning,
    ::testing::Values(TuningCase{"C4_8ft", 60, 3, 0, 0.5f, 0.5f, 261.6256},
                      TuningCase{"C4_LO", 60, 0, 0, 0.5f, 0.5f, 261.6256 / 32.0},
                      TuningCase{"C4_LO_pitchDown", 60, 0, 0, 0.0f, 0.5f, 261.6256 / 128.0},
                      TuningCase{"A4_4ft", 69, 4, 0, 0.5f, 0.5f, 880.0},
                      TuningCase{"C2_32ft", 36, 1, 0, 0.5f, 0.5f, 65.4064 / 4.0},
                      TuningCase{"PitchUpOctave", 60, 3, 0, 1.0f, 0.5f, 523.2511},
                      TuningCase{"FineUpSemitone", 60, 3, 0, 0.5f, 1.0f, 277.1826},
                      TuningCase{"FineDownSemitone", 60, 3, 0, 0.5f, 0.0f, 246.9417},
                      TuningCase{"KeyCvOffHoldsC2", 72, 3, 1, 0.5f, 0.5f, 65.4064}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineSound, PolyphonicVoicesAddUp)
{
    auto levelOf = [this](int keys)
    {
        prepare();
        engine->setVoiceLayout({kb701::kPoly, 8});
        for (int k = 0; k < keys; ++k)
            engine->noteOn(48 + 7 * k, 0.8f);
        return render(seconds(0.4)).rms(seconds(0.2), seconds(0.4));
    };
    const double one = levelOf(1);
    const double four = levelOf(4);
    EXPECT_GT(four, 1.5 * one) << "four unrelated pitches sum to about twice the level";
    EXPECT_LT(four, 4.5 * one);
}

// The panel lamps fall back in the same time at every oversampling factor.
TEST_F(EngineSound, LampsFadeInTheSameTimeAtEveryRate)
{
    using L = EngineDisplay700;
    for (int level : {L::kVcf1Signal, L::kVca1Signal})
    {
        double fraction[3] = {};
        for (int f = 0; f < 3; ++f)
        {
            prepare(48000.0, 1 << f);
            engine->noteOn(48, 1.0f);
            render(seconds(0.3));
            const float lit = engine->display().level[level];
            set(pi700::vcf1_lvl1, 0.0f); // the filter's input goes quiet, its lamps fade
            render(seconds(0.04));
            fraction[f] = engine->display().level[level] / lit;
        }
        for (int f = 1; f < 3; ++f)
            EXPECT_NEAR(fraction[f], fraction[0], 0.2 * fraction[0]) << "level " << level << ", factor " << (1 << f);
        EXPECT_LT(fraction[0], 0.3) << level; // faded, not held
    }
}

TEST_F(EngineSound, PowerOffSilencesWithinFiftyMillisecondsAndZeroesTheMeters)
{
    engine->noteOn(57, 0.8f);
    const double on = render(seconds(0.5)).rms(seconds(0.3), seconds(0.5));
    EXPECT_GT(engine->display().level[EngineDisplay700::kMeterL], 0.0f);
    set(pi700::power, 1.0f);
    auto off = render(seconds(0.2));
    EXPECT_LT(off.rms(seconds(0.05), seconds(0.06)), on * 0.01) << "-40 dB by 50 ms";
    EXPECT_EQ(engine->display().level[EngineDisplay700::kMeterL], 0.0f);
    EXPECT_FALSE(engine->display().power);
    set(pi700::power, 0.0f);
    EXPECT_GT(render(seconds(0.3)).rms(seconds(0.2), seconds(0.3)), on * 0.5) << "the sound was kept running";
}

TEST_F(EngineSound, SequencerPlaysTheVoiceThroughCables)
{
    // A-B... parallel A into VCO1's ext input and the clock into ADSR1's gate: a running melody.
    set(pi700::clk_rate, 0.6f);
    for (int k = 0; k < 12; ++k)
    {
        set(pi700::step1_a + 5 * k, 0.1f * (k % 4));
        set(pi700::step1_div + 5 * k, 3.0f); // 1/4
    }
    set(pi700::vco1_mod2, 1.0f);
    set(pi700::adsr1_mode, 2.0f); // Ext Gate
    patch(par_a1, vco1_ext);
    patch(clk_out1, adsr1_gate);
    engine->startSequencer();

    auto out = render(seconds(1.0));
    EXPECT_GT(out.rms(0, seconds(1.0)), 0.02) << "the clock opens the envelope without a key";
    EXPECT_TRUE(engine->display().running);
    // Each step lasts about 0.19 s, so one second passes steps 1 to 6.
    EXPECT_EQ(engine->display().currentStep, 5);
    EXPECT_NEAR(inside(*engine).jackValues[par_a1][0], 10.0f * 0.1f * (5 % 4), 1e-4f);
}

// Each round sets a random panel and patch, holds keys and runs the sequencer; whatever it did, the
// console must come back: with the factory panel, no cables and the keys released it falls
// silent, and a key then plays at the level it plays on a fresh console. (The output stage's
// limiter already keeps every sample under full scale; a state left at a rail or stuck in a filter
// or the reverb is what would fail here.)
TEST_F(EngineSound, RandomPanelsAndPatchesStayFiniteAndTheConsoleRecovers)
{
    // A key on the console as it leaves the factory, at each rate and factor the rounds use.
    auto playKey = [this] {
        engine->noteOn(60, 0.8f);
        const double level = render(seconds(0.5)).rms(seconds(0.1), seconds(0.5));
        engine->noteOff(60);
        return level;
    };
    double fresh[3];
    for (int k = 0; k < 3; ++k)
    {
        prepare(k == 0 ? 44100.0 : 48000.0, 1 << k);
        fresh[k] = playKey();
    }
    const EngineSettings700 factorySettings = engine->settings();

    std::mt19937 rng(20261216);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::uniform_int_distribution<int> jack(0, kNumJacks - 1);
    for (int round = 0; round < 24; ++round)
    {
        prepare(round % 3 == 0 ? 44100.0 : 48000.0, 1 << (round % 3));
        for (int i = 0; i < pi700::kNumPanel; ++i)
        {
            const int steps = pi700::kSteps[i];
            const float u = unit(rng);
            const float extreme = u < 0.2f ? 0.0f : (u > 0.8f ? 1.0f : unit(rng)); // ends often
            set(i, steps < 1 ? extreme : std::floor(extreme * (steps - 1) + 0.5f));
        }
        set(pi700::power, 0.0f);
        set(pi700::monitor, 1.0f);
        changeSettings(*engine, [&](EngineSettings700& s) {
            s.outputGain = 2.0f;
            s.vcf1Model = round % 2;
            s.vcf1Mode = round % 3;
            s.drift = unit(rng);
        });
        engine->setVoiceLayout({round % 3, 8});

        std::fill(std::begin(routes), std::end(routes), std::int16_t(-1));
        for (int c = 0; c < 20; ++c)
        {
            const int src = jack(rng), dst = jack(rng);
            if (jacks[src].kind != kInput && jacks[dst].kind != kOutput && src != dst)
                routes[dst] = static_cast<std::int16_t>(src);
        }
        engine->setRoutes(routes);
        int held[6];
        for (int& note : held)
        {
            note = 30 + static_cast<int>(rng() % 70);
            engine->noteOn(note, unit(rng));
        }
        engine->startSequencer();

        auto out = render(seconds(0.25));
        for (size_t i = 0; i < out.left.size(); ++i)
            ASSERT_TRUE(std::isfinite(out.left[i]) && std::isfinite(out.right[i])) << "round " << round;
        for (const auto& row : inside(*engine).jackValues)
            for (float v : row)
                ASSERT_TRUE(std::isfinite(v)) << "round " << round;

        engine->setPanel(pi700::kDefault);
        engine->setSettings(factorySettings);
        engine->setVoiceLayout(kb701::kLayouts[0]);
        clearCables();
        engine->stopSequencer();
        for (int note : held)
            engine->noteOff(note);
        const auto settled = render(seconds(3.0));
        const double rest = settled.rms(seconds(2.5), seconds(3.0));
        const double level = playKey();
        std::printf("round %2d: %.2e at rest, a key at %.4f (fresh console %.4f)\n", round, rest, level,
                    fresh[round % 3]);
        EXPECT_LT(rest, 1e-5) << "round " << round;
        EXPECT_NEAR(level / fresh[round % 3], 1.0, 0.03) << "round " << round;
    }
}
} // namespace
