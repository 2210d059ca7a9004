// Oscillator pitch and filter cutoff move with slow controls computed every few samples and ramped
// between. Checked against the same engine computing them every sample: a slow patch must sound
// the same within a small error, and a patch where an audio-rate signal drives a pitch or a cutoff
// must not be ramped at all (bit for bit the same).
#include "Consoles.h"

#include "engine/ControlRamp700.h"

#include <cmath>
#include <functional>
#include <string>

using namespace jk700;

TEST(ControlRamp, SegmentsArriveExactlyAndARestJumps)
{
    constexpr int kPeriod = 8;
    constexpr float kInv = 1.0f / kPeriod;
    ControlRamp700 r;
    ASSERT_TRUE(r.due(false, false)); // never set: the first value is due at once
    r.set(0.25f, false, kInv);
    EXPECT_EQ(r.next(), 0.25f);
    EXPECT_FALSE(r.due(false, false));
    EXPECT_TRUE(r.due(true, false));
    EXPECT_TRUE(r.due(false, true));

    const float targets[] = {0.5f, 0.1f, 0.1234567f, 0.45f};
    float previous = 0.25f;
    for (float target : targets)
    {
        r.set(target, false, kInv);
        for (int i = 1; i <= kPeriod; ++i)
        {
            const float expected = previous + (target - previous) * static_cast<float>(i) / kPeriod;
            EXPECT_NEAR(r.next(), expected, 1e-6f) << target << " step " << i;
        }
        previous = target;
    }

    r.rest();
    EXPECT_TRUE(r.due(false, false));
    r.set(0.01f, false, kInv);
    EXPECT_EQ(r.next(), 0.01f); // no glide from the value before the rest
    r.set(0.3f, true, kInv);
    EXPECT_EQ(r.next(), 0.3f); // audio rate: followed at once
}

namespace
{
struct Pair
{
    Console ramped, reference;

    explicit Pair(int factor) : ramped(factor), reference(factor, Paths{true, false, 8})
    {
        ramped.poly(4);
        reference.poly(4);
    }

    void set(int index, float value)
    {
        ramped.engine.setParam(index, value);
        reference.engine.setParam(index, value);
    }
    void patch(int src, int dst)
    {
        ramped.patch(src, dst);
        reference.patch(src, dst);
    }
    // Neither the keyboard nor the envelope moves VCF1's cutoff.
    void fixCutoff()
    {
        set(pi700::vcf1_mod1, 0.0f);
        set(pi700::vcf1_mod2, 0.0f);
    }
    void noteOn(int note)
    {
        ramped.engine.noteOn(note, 0.8f);
        reference.engine.noteOn(note, 0.8f);
    }

    // Both rendered one sample per call (so that voice 0's VCO1 increment can be followed).
    struct Comparison
    {
        double maxError = 0.0;          // volts
        double worstWindowDb = 0.0;     // largest level difference of 20 ms windows
        double incrementRatio = 1.0;    // VCO1's phase advance over the render, ramped / reference
    };
    Comparison render(int n)
    {
        Comparison c;
        const int window = 960;
        double sumA = 0.0, sumB = 0.0, advanceA = 0.0, advanceB = 0.0;
        for (int i = 1; i <= n; ++i)
        {
            float a, b, r;
            ramped.engine.render(&a, &r, 1);
            reference.engine.render(&b, &r, 1);
            c.maxError = std::max(c.maxError, static_cast<double>(std::fabs(a - b)));
            sumA += static_cast<double>(a) * a;
            sumB += static_cast<double>(b) * b;
            advanceA += inside(ramped.engine).vcos[0].dt[0];
            advanceB += inside(reference.engine).vcos[0].dt[0];
            if (i % window == 0)
            {
                c.worstWindowDb = std::max(c.worstWindowDb, std::fabs(10.0 * std::log10((sumA + 1e-12) / (sumB + 1e-12))));
                sumA = sumB = 0.0;
            }
        }
        c.incrementRatio = advanceA / advanceB;
        return c;
    }
};

struct PatchCase
{
    const char* name;
    std::function<void(Pair&)> setUp;
    bool exact; // no control moves slowly (steady, or driven at audio rate): nothing is ramped
};

const PatchCase kCases[] = {
    {"held_notes_with_a_fixed_cutoff",
     [](Pair& p) { p.fixCutoff(); },
     true},
    {"vibrato_and_swept_resonant_cutoff",
     [](Pair& p)
     {
         p.set(pi700::vco1_mod1, 0.4f);
         p.set(pi700::vco1_att1, 0.0f); // 1/10: a fifth of an octave each way
         p.set(pi700::lfo1_freq, 0.8f);  // 7.5 Hz
         p.set(pi700::vcf1_mod3, 0.2f);
         p.set(pi700::vcf1_res, 0.7f);
         p.set(pi700::adsr1_a, 0.0f);
     },
     false},
    {"envelope_on_vco2_and_cutoff_cable_from_lfo2",
     [](Pair& p)
     {
         p.set(pi700::vcf1_lvl2, 0.7f);
         p.set(pi700::vco2_mod2, 0.3f);
         p.set(pi700::vcf1_mod4, 0.6f);
         p.patch(lfo2_out, vcf1_cv);
     },
     false},
    {"vco2_frequency_modulates_vco1",
     [](Pair& p)
     {
         p.set(pi700::vco1_mod2, 0.5f);
         p.patch(vco2_saw, vco1_ext);
         p.fixCutoff(); // only the pitch could be ramped
     },
     true},
    {"vco3_sweeps_the_cutoff_through_a_mult",
     [](Pair& p)
     {
         p.set(pi700::vcf1_mod4, 0.7f);
         p.fixCutoff(); // the oscillator alone sweeps the cutoff
         p.patch(vco3_sine, mult1_1);
         p.patch(mult1_2, vcf1_cv);
     },
     true},
    {"lfo1_at_audio_rate_as_vibrato",
     [](Pair& p)
     {
         p.set(pi700::vco1_mod1, 0.3f);
         p.fixCutoff();
         p.patch(vco2_tri, lfo1_cv);
     },
     true},
};
} // namespace

TEST(ControlRate, RampedControlsSoundLikeEverySampleAndAudioRateStaysExact)
{
    for (const PatchCase& c : kCases)
        for (int factor : {1, 2, 4})
        {
            Pair p(factor);
            c.setUp(p);
            for (int note : {48, 55, 67})
                p.noteOn(note);
            const Pair::Comparison got = p.render(24000);
            const std::string what = std::string(c.name) + " " + std::to_string(factor) + "x";
            if (c.exact)
            {
                EXPECT_EQ(got.maxError, 0.0) << what;
                continue;
            }
            // The ramps lag the control by a few samples: phases shift a little, so compare what is
            // heard, the level in short windows and the pitch over the whole note.
            EXPECT_LT(got.worstWindowDb, 0.25) << what;
            EXPECT_NEAR(got.incrementRatio, 1.0, 5.8e-5) << what; // 0.1 cent
            EXPECT_GT(got.maxError, 0.0) << what; // the ramps were in use
        }
}
