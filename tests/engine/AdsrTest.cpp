// The ADSR envelope as a player hears it: attack, decay and release times against the knobs, the
// sustain plateau, retriggering from the present level, and the three gate modes driven by the
// keyboard as the engine drives them (base rate 48 kHz, two sub-samples, 96 kHz inside).
#include "engine/Adsr700.h"
#include "engine/Keyboard701.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace
{
constexpr float kFo = 96000.0f;

float knobSeconds(float knob, float scale) { return 0.002f * std::pow(5000.0f, knob) * scale; }

class Envelope : public ::testing::Test
{
protected:
    void configure(float a, float d, float s, float r, float mode = 0.0f, float range = 0.0f)
    {
        c.set({a, d, s, r, static_cast<int>(mode), range == 1.0f}, kFo);
    }

    // Runs n samples with a constant gate and returns the outputs.
    std::vector<float> run(int n, bool gate, bool retriggerFirst = false)
    {
        std::vector<float> out(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i)
            out[static_cast<size_t>(i)] = env.process(c, gate, retriggerFirst && i == 0);
        return out;
    }

    // Samples (from `from`) until out first reaches (rising) or falls to (falling) the level.
    static int firstCrossing(const std::vector<float>& out, float level, bool rising, size_t from = 0)
    {
        for (size_t i = from; i < out.size(); ++i)
            if (rising ? out[i] >= level : out[i] <= level)
                return static_cast<int>(i - from) + 1;
        return -1;
    }

    Adsr700::Coefs c;
    Adsr700 env;
};

TEST_F(Envelope, AttackReachesTenVoltsInTheKnobTime)
{
    struct Case { float knob, range; };
    const Case cases[] = {{0.0f, 0.0f}, {0.0f, 1.0f}, {0.3f, 0.0f}, {0.6f, 1.0f}};
    for (const Case& k : cases)
    {
        configure(k.knob, 0.5f, 1.0f, 0.5f, 0.0f, k.range);
        env = Adsr700();
        const float t = knobSeconds(k.knob, k.range == 1.0f ? 0.1f : 1.0f);
        const auto out = run(static_cast<int>(t * kFo * 1.2f) + 10, true);
        const int n = firstCrossing(out, 10.0f, true);
        std::printf("attack knob %.1f range %s: 10 V after %d samples = %.4f ms (knob time %.4f ms)\n", k.knob,
                    k.range == 1.0f ? "x1/10" : "x1", n, 1000.0 * n / kFo, 1000.0 * t);
        EXPECT_NEAR(static_cast<float>(n), t * kFo, 2.0f);
        // The charge curve toward 13 V: halfway through the time it has covered 6.75 V, not 5.
        const int half = static_cast<int>(t * kFo / 2.0f);
        const float expected = 13.0f * (1.0f - std::pow(3.0f / 13.0f, static_cast<float>(half) / (t * kFo)));
        EXPECT_NEAR(out[static_cast<size_t>(half) - 1], expected, 0.05f);
    }
}

TEST_F(Envelope, SustainHoldsItsPlateau)
{
    for (float s : {0.0f, 0.25f, 0.6f, 1.0f})
    {
        configure(0.0f, 0.0f, s, 0.5f);
        env = Adsr700();
        const auto out = run(static_cast<int>(0.05f * kFo), true);
        EXPECT_NEAR(out.back(), 10.0f * s, 1e-3f) << "sustain " << s;
    }
}

// Decay (from the 10 V peak toward sustain 0) and release (from a 6 V plateau toward 0) both cover
// 90 % of their way in the knob time.
TEST_F(Envelope, DecayAndReleaseCoverNinetyPercentInTheKnobTime)
{
    struct Case { bool release; float knob, range; };
    const Case cases[] = {{false, 0.0f, 0.0f}, {false, 0.5f, 0.0f}, {false, 0.4f, 1.0f},
                          {true, 0.0f, 0.0f},  {true, 0.5f, 0.0f},  {true, 0.4f, 1.0f}, {true, 0.8f, 0.0f}};
    for (const Case& k : cases)
    {
        const float t = knobSeconds(k.knob, k.range == 1.0f ? 0.1f : 1.0f);
        const int span = static_cast<int>(1.5f * t * kFo) + 10;
        env = Adsr700();
        float start;
        int n;
        std::vector<float> out;
        if (k.release)
        {
            configure(0.0f, 0.0f, 0.6f, k.knob, 0.0f, k.range);
            run(static_cast<int>(0.05f * kFo), true);
            start = 6.0f;
            out = run(span, false);
            n = firstCrossing(out, 0.6f, false);
        }
        else
        {
            configure(0.0f, k.knob, 0.0f, 0.5f, 0.0f, k.range);
            start = 10.0f;
            out = run(static_cast<int>(0.01f * kFo) + span, true);
            const int peak = firstCrossing(out, 10.0f, true);
            n = firstCrossing(out, 1.0f, false, static_cast<size_t>(peak));
        }
        std::printf("%s knob %.1f range %s: 90 %% of %.0f V in %.4f ms (knob time %.4f ms)\n",
                    k.release ? "release" : "decay", k.knob, k.range == 1.0f ? "x1/10" : "x1", start,
                    1000.0 * n / kFo, 1000.0 * t);
        EXPECT_NEAR(static_cast<float>(n), t * kFo, 0.002f * t * kFo + 2.0f);
        EXPECT_LT(out.back(), 0.05f * start); // and it keeps going toward 0
    }
}

TEST_F(Envelope, ReleaseEndsIdleAtExactlyZero)
{
    configure(0.0f, 0.0f, 1.0f, 0.0f);
    run(1000, true);
    const auto out = run(static_cast<int>(0.05f * kFo), false);
    EXPECT_EQ(out.back(), 0.0f);
    EXPECT_EQ(env.stage, adsr700::kIdle);
}

TEST_F(Envelope, RetriggerRisesFromThePresentLevel)
{
    configure(0.2f, 0.0f, 0.6f, 0.5f);
    const float t = knobSeconds(0.2f, 1.0f);
    run(static_cast<int>(0.2f * kFo), true);
    const auto out = run(static_cast<int>(t * kFo * 1.2f), true, true);
    EXPECT_GT(out.front(), 6.0f); // no drop to 0
    for (size_t i = 1; i < out.size() && out[i] < 10.0f; ++i)
        ASSERT_GE(out[i], out[i - 1]);
    // From 6 V the charge toward 13 V needs ln(7/3) of the ln(13/3) it needs from 0.
    const int n = firstCrossing(out, 10.0f, true);
    EXPECT_NEAR(static_cast<float>(n), t * kFo * std::log(7.0f / 3.0f) / std::log(13.0f / 3.0f), 2.0f);
}

TEST_F(Envelope, GateReleasedDuringTheAttackReleasesFromWhereItIs)
{
    configure(0.5f, 0.5f, 0.5f, 0.3f);
    const auto up = run(static_cast<int>(0.01f * kFo), true);
    const auto down = run(100, false);
    EXPECT_LT(up.back(), 5.0f);
    EXPECT_LT(down.front(), up.back());
    EXPECT_GT(down.front(), 0.99f * up.back());
}

TEST_F(Envelope, EveryControlSettingStaysWithinZeroToTenVolts)
{
    std::uint32_t rng = 12345u; // gate and trigger pattern
    const float knobs[] = {0.0f, 0.5f, 1.0f};
    for (float a : knobs)
        for (float d : knobs)
            for (float s : knobs)
                for (float r : knobs)
                    for (float mode : {0.0f, 1.0f, 2.0f})
                        for (float range : {0.0f, 1.0f})
                        {
                            configure(a, d, s, r, mode, range);
                            for (int i = 0; i < 2000; ++i)
                            {
                                const std::uint32_t x = num700::xorshift32(rng);
                                const float out = env.process(c, (x >> 28) > 3, ((x >> 20) & 15) == 0);
                                ASSERT_TRUE(std::isfinite(out));
                                ASSERT_GE(out, 0.0f);
                                ASSERT_LE(out, 10.0f);
                            }
                        }
}

// The engine's wiring: a keyboard slot at the base rate, two envelope sub-samples per sample.
class EnvelopeOnKeyboard : public ::testing::Test
{
protected:
    void SetUp() override
    {
        kb.prepare(48000.0);
        kb.set({}); // pitch and bender centred
        kb.mode = kb701::kMono;
    }

    // Plays on for some seconds; returns the highest output and counts the attack starts.
    float play(float seconds, float extGate = 0.0f, bool manual = false)
    {
        float peak = 0.0f;
        for (int i = 0; i < static_cast<int>(seconds * 48000.0f); ++i)
        {
            kb.tick(jv);
            const auto& slot = kb.slots[0];
            for (int j = 0; j < 2; ++j)
            {
                const int before = env.stage;
                const float out = env.process(c, c.gate(slot.gate, extGate, manual), c.retrigger(j == 0, slot.triggerEdge));
                attacks += env.stage == adsr700::kAttack && before != adsr700::kAttack ? 1 : 0;
                peak = out > peak ? out : peak;
            }
        }
        return peak;
    }

    Keyboard701 kb;
    float jv[jk700::kNumJacks][8] = {};
    Adsr700::Coefs c;
    Adsr700 env;
    int attacks = 0;
};

TEST_F(EnvelopeOnKeyboard, GateTrigRestartsOnLegatoKeysAndGateDoesNot)
{
    struct Case { int mode; int attacks; float peakAfterLegato; };
    const Case cases[] = {{adsr700::kGateTrig, 2, 10.0f}, {adsr700::kGate, 1, 6.0f}};
    for (const Case& k : cases)
    {
        env = Adsr700();
        attacks = 0;
        c.set({0.0f, 0.0f, 0.6f, 0.0f, k.mode}, kFo);
        kb.noteOn(36, 1.0f);
        play(0.1f);
        kb.noteOn(40, 1.0f); // legato: the first key is still held
        const float peak = play(0.1f);
        EXPECT_EQ(attacks, k.attacks) << "mode " << k.mode;
        EXPECT_NEAR(peak, k.peakAfterLegato, 0.01f) << "mode " << k.mode;
        EXPECT_NEAR(env.level, 6.0, 0.01);
        kb.noteOff(36);
        kb.noteOff(40);
        play(0.1f);
        EXPECT_EQ(env.stage, adsr700::kIdle);
    }
}

TEST_F(EnvelopeOnKeyboard, ExtGateOpensOnlyFromItsInputOrTheManualButton)
{
    c.set({0.0f, 0.0f, 0.6f, 0.0f, adsr700::kExtGate}, kFo);
    kb.noteOn(36, 1.0f);
    EXPECT_EQ(play(0.05f), 0.0f);        // a key alone does nothing
    EXPECT_EQ(play(0.05f, 4.9f), 0.0f);  // below the 5 V threshold
    EXPECT_EQ(play(0.05f, 5.0f), 10.0f); // the input opens it
    play(0.1f);
    EXPECT_EQ(env.level, 0.0);
    EXPECT_EQ(play(0.05f, 0.0f, true), 10.0f); // and so does the manual button
}

TEST_F(EnvelopeOnKeyboard, ManualButtonOpensTheKeyboardModesToo)
{
    for (int mode : {adsr700::kGateTrig, adsr700::kGate})
    {
        env = Adsr700();
        c.set({0.0f, 0.0f, 0.6f, 0.0f, mode}, kFo);
        EXPECT_EQ(play(0.05f, 0.0f, true), 10.0f);
        EXPECT_NEAR(env.level, 6.0, 0.01);
    }
}
} // namespace
