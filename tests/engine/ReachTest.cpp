// The engine computes only what is heard: unheard waveforms, modules and resting voices are left
// out. Checked against the same engine with everything running: the sound must be identical bit
// for bit while nothing left out is heard, and a sleeping voice must wake without a click.
#include "Consoles.h"

using namespace jk700;

namespace
{
// The reference the skipping console is checked against: everything runs.
constexpr Paths kEverythingRuns{false, true, 8};

// A random panel with many levels at zero, a few random cables and some keys held: the same on
// both consoles of a pair.
void randomPatch(Console& c, unsigned seed)
{
    RandomPatch patch(seed);
    patch.panel(c.engine);
    changeSettings(c.engine, [&](EngineSettings700& s) { s.vcf1Model = static_cast<int>(seed % 2); });
    c.poly(8);
    patch.cables(c, static_cast<int>(patch.draw() % 8));
    patch.keys(c.engine, 1 + static_cast<int>(patch.draw() % 6)); // the other voices never sound
}
} // namespace

TEST(Reach, RandomPatchesSoundTheSameAsWithEverythingRunning)
{
    int skippedSomething = 0;
    for (unsigned seed = 1; seed <= 24; ++seed)
    {
        const int factor = 1 << (seed % 3);
        Console skipping(factor), reference(factor, kEverythingRuns);
        randomPatch(skipping, seed);
        randomPatch(reference, seed);

        const Rendered a = skipping.render(9600), b = reference.render(9600);
        for (size_t i = 0; i < a.left.size(); ++i)
        {
            ASSERT_EQ(a.left[i], b.left[i]) << "seed " << seed << " sample " << i;
            ASSERT_EQ(a.right[i], b.right[i]) << "seed " << seed << " sample " << i;
        }
        const auto& r = skipping.engine.heard();
        skippedSomething += (r.vcoWaves[0] != Vco700::kAllWaves || !r.vcf[1] || !r.ring || !r.mixer
                             || skipping.engine.asleep(7)) ? 1 : 0;
    }
    EXPECT_GE(skippedSomething, 12); // the comparison above covered real skipping
}

TEST(Reach, DefaultPanelRunsOnlyTheHeardPath)
{
    Console c(2);
    float l, r;
    c.engine.render(&l, &r, 1);
    const auto& heard = c.engine.heard();
    // VCO1's sawtooth into VCF1 into VCA1, nothing else of the voice.
    EXPECT_EQ(heard.vcoWaves[0], Vco700::wave(Vco700::kSawtooth));
    EXPECT_EQ(heard.vcoWaves[1], 0u);
    EXPECT_EQ(heard.vcoWaves[2], 0u);
    EXPECT_TRUE(heard.vcf[0]);
    EXPECT_FALSE(heard.vcf[1]);
    EXPECT_FALSE(heard.ring);
    EXPECT_FALSE(heard.amp || heard.follower || heard.integrator || heard.mixer);
    EXPECT_TRUE(heard.voicesSleep);

    // A cable out of the follower wakes the amplifier chain behind it.
    c.routes[lfo1_cv] = ef_out;
    c.engine.setRoutes(c.routes);
    c.engine.render(&l, &r, 1);
    EXPECT_TRUE(c.engine.heard().amp && c.engine.heard().follower);
    EXPECT_FALSE(c.engine.heard().integrator);
    EXPECT_FALSE(c.engine.heard().voicesSleep); // the follower reaches a shared module
}

TEST(Reach, ASleepingVoiceWakesLikeOneThatRanThroughout)
{
    for (int factor : {1, 2, 4})
    {
        Console skipping(factor), reference(factor, kEverythingRuns);
        for (Console* c : {&skipping, &reference})
        {
            c->engine.setParam(pi700::rev_lvl1, 0.0f); // no reverb tail across the pause
            c->engine.setParam(pi700::adsr1_r, 0.1f);
            c->engine.setParam(pi700::adsr2_r, 0.1f);
            c->engine.setVoiceLayout({kb701::kPoly, 8});
            c->engine.noteOn(48, 0.8f);
            c->render(4800);
            c->engine.noteOff(48);
            c->render(9600);
        }
        EXPECT_TRUE(skipping.engine.asleep(0)) << factor;
        EXPECT_FALSE(reference.engine.asleep(0)) << factor;

        for (Console* c : {&skipping, &reference})
            c->engine.noteOn(48, 0.8f);
        const Rendered a = skipping.render(9600), b = reference.render(9600);
        EXPECT_LT(std::fabs(a.left[0]), 2e-3f) << factor; // no jump on the first sample
        float largestStepA = 0.0f, largestStepB = 0.0f;
        for (size_t i = 1; i < 480; ++i)
        {
            largestStepA = std::max(largestStepA, std::fabs(a.left[i] - a.left[i - 1]));
            largestStepB = std::max(largestStepB, std::fabs(b.left[i] - b.left[i - 1]));
        }
        EXPECT_LT(largestStepA, 1.5f * largestStepB + 1e-3f) << factor;
        // The oscillators' phases differ after the pause; the level rises the same way (windows of
        // five cycles of the note).
        for (size_t w = 0; w < 9600; w += 1920)
            EXPECT_NEAR(measure::db(measure::rms(a.left, w, w + 1920) / measure::rms(b.left, w, w + 1920)), 0.0, 0.5)
                << factor << " window " << w;
    }
}

namespace
{
// A patch that leaves some shared sources out and hears others: its cables and knobs, and which
// of LFO1, LFO2, the S&H and the pink noise must run sample by sample.
struct SharedCase
{
    const char* name;
    std::vector<std::pair<int, int>> cables; // {from, to}
    std::vector<std::pair<int, float>> knobs;
    bool lfo1, lfo2, sampleHold, pink;
    bool reverb = true;
};

const SharedCase kSharedCases[] = {
    {"default panel", {}, {}, false, false, false, false},
    {"pink noise into pan 2", {{noise_pink, pan_in2}}, {}, false, false, false, true},
    {"LFO2 moves the cutoff", {{lfo2_out, vcf1_cv}}, {{pi700::vcf1_mod4, 0.5f}}, false, true, false, false},
    {"vibrato from LFO1", {}, {{pi700::vco1_mod1, 0.3f}}, true, false, false, false},
    {"LFO1 sweeps the cutoff", {}, {{pi700::vcf1_mod3, 0.4f}}, true, false, false, false},
    {"S&H of noise sweeps VCO3 into the filter", {},
     {{pi700::vco3_mod2, 0.5f}, {pi700::vcf1_lvl3, 0.5f}}, false, false, true, false},
    {"S&H of LFO1 by cable into the cutoff", {{sh_out, vcf1_cv}},
     {{pi700::vcf1_mod4, 0.5f}, {pi700::sh_mode, 0.0f}}, true, false, true, false},
    {"S&H clock fires the pulse shaper into the cutoff", {{sh_clkout, ps1_in}, {ps1_out1, vcf1_cv}},
     {{pi700::vcf1_mod4, 0.3f}}, false, false, true, false},
    {"LFO2 sampled by the step input into the cutoff", {{lfo2_out, step1_in}, {par_a1, vcf1_cv}},
     {{pi700::vcf1_mod4, 0.5f}}, false, true, false, false},
    {"LFO1 into LFO2's rate, LFO2 unheard", {{lfo1_out, lfo2_cv}}, {}, true, false, false, false},
    {"reverb return faded out", {}, {{pi700::pan_lvl3, 0.0f}}, false, false, false, false, false},
    {"reverb return by cable into pan 2 only", {{rev_out, pan_in2}}, {{pi700::pan_lvl3, 0.0f}},
     false, false, false, false, true},
};
} // namespace

// Shared sources nobody hears are left out (or moved on once per call); the sound stays the same
// bit for bit, at every oversampling factor.
TEST(Reach, UnheardSharedSourcesLeaveTheSoundAlone)
{
    for (const auto& c : kSharedCases)
        for (int factor : {1, 2, 4})
        {
            Console skipping(factor), reference(factor, kEverythingRuns);
            for (Console* k : {&skipping, &reference})
            {
                for (const auto& [from, to] : c.cables)
                    k->routes[to] = static_cast<std::int16_t>(from);
                k->engine.setRoutes(k->routes);
                for (const auto& [id, value] : c.knobs)
                    k->engine.setParam(id, value);
                k->engine.noteOn(48, 0.8f);
            }
            const Rendered a = skipping.render(4800), b = reference.render(4800);
            const auto& heard = skipping.engine.heard();
            EXPECT_EQ(heard.lfo1, c.lfo1) << c.name;
            EXPECT_EQ(heard.lfo2, c.lfo2) << c.name;
            EXPECT_EQ(heard.sampleHold, c.sampleHold) << c.name;
            EXPECT_EQ(heard.pink, c.pink) << c.name;
            EXPECT_EQ(heard.reverb, c.reverb) << c.name;
            double level = 0.0;
            for (size_t i = 0; i < a.left.size(); ++i)
            {
                ASSERT_EQ(a.left[i], b.left[i]) << c.name << " " << factor << "x sample " << i;
                ASSERT_EQ(a.right[i], b.right[i]) << c.name << " " << factor << "x sample " << i;
                level = std::max(level, static_cast<double>(std::fabs(a.left[i])));
            }
            EXPECT_GT(level, 0.01) << c.name << ": the patch must sound for the comparison to count";
        }
}

// An LFO nobody hears still swings its lamp, as it would running sample by sample: LFO2 on the
// default panel, and LFO1 with its delay fading in after a key.
TEST(Reach, UnheardLfosStillMoveTheirLamps)
{
    Console skipping(2), reference(2, kEverythingRuns);
    for (Console* k : {&skipping, &reference})
    {
        k->engine.setParam(pi700::lfo1_delay, 0.3f);
        k->engine.setParam(pi700::lfo2_wave, 3.0f); // sine
        k->engine.noteOn(48, 0.8f);
    }
    float low[2] = {1.0f, 1.0f}, high[2] = {0.0f, 0.0f};
    static constexpr int kLamp[2] = {EngineDisplay700::kLfo1, EngineDisplay700::kLfo2};
    float l[32], r[32];
    for (int call = 0; call < 1500 * 2; ++call) // two seconds in calls of 32
    {
        skipping.engine.render(l, r, 32);
        reference.engine.render(l, r, 32);
        ASSERT_FALSE(skipping.engine.heard().lfo1 || skipping.engine.heard().lfo2);
        for (int k = 0; k < 2; ++k)
        {
            const float lamp = skipping.engine.display().level[kLamp[k]];
            ASSERT_NEAR(lamp, reference.engine.display().level[kLamp[k]], 2e-3f) << "LFO" << k + 1 << " call " << call;
            low[k] = std::min(low[k], lamp);
            high[k] = std::max(high[k], lamp);
        }
    }
    for (int k = 0; k < 2; ++k)
    {
        EXPECT_LT(low[k], 0.1f) << "LFO" << k + 1;
        EXPECT_GT(high[k], 0.5f) << "LFO" << k + 1;
    }
}

// A reverb left out while its return was faded down starts from silence when it is heard again,
// instead of bringing back the tail it held when it stopped. The console that ran its reverb
// throughout still has a ringing tail by then; the other has next to nothing.
TEST(Reach, AReverbHeardAgainStartsFromSilence)
{
    Console skipping(2), reference(2, kEverythingRuns);
    double loudest[2] = {};
    Console* consoles[2] = {&skipping, &reference};
    for (int k = 0; k < 2; ++k)
    {
        Console& c = *consoles[k];
        c.engine.setParam(pi700::adsr1_r, 0.0f);
        c.engine.noteOn(48, 0.8f);
        c.render(9600);
        c.engine.noteOff(48);
        c.engine.setParam(pi700::pan_lvl3, 0.0f); // the tail is still ringing when the return goes
        c.render(480);
        EXPECT_EQ(c.engine.heard().reverb, k == 1);
        c.engine.setParam(pi700::pan_lvl3, 0.5f);
        const Rendered back = c.render(4800);
        EXPECT_TRUE(c.engine.heard().reverb);
        for (float v : back.left)
            loudest[k] = std::max(loudest[k], static_cast<double>(std::fabs(v)));
    }
    EXPECT_GT(loudest[1], 0.01);
    EXPECT_LT(loudest[0], 0.01 * loudest[1]);
}

// A VCA whose input levels are all at zero gives 0 V without running, and still answers a cable
// from its output with that 0 V (not the last value it made while it ran). Against the engine with
// everything running: the same sound bit for bit before and after its levels go to zero.
TEST(Reach, AVcaWithNothingAtItsInputsAnswersItsCableWithZero)
{
    Console skipping(2), reference(2, kEverythingRuns);
    for (Console* c : {&skipping, &reference})
    {
        c->routes[vcf1_cv] = vca2_out; // VCA2 moves VCF1's cutoff
        c->engine.setRoutes(c->routes);
        c->engine.setParam(pi700::vcf1_mod4, 0.5f);
        c->engine.setParam(pi700::vca2_lvl1, 0.8f);
        c->engine.setParam(pi700::vca2_gain, 1.0f);
        c->engine.noteOn(48, 0.8f);
    }
    for (int phase = 0; phase < 2; ++phase)
    {
        const Rendered a = skipping.render(4800), b = reference.render(4800);
        EXPECT_EQ(skipping.engine.heard().vca[1], phase == 0);
        for (size_t i = 0; i < a.left.size(); ++i)
            ASSERT_EQ(a.left[i], b.left[i]) << "phase " << phase << " sample " << i;
        for (Console* c : {&skipping, &reference})
            c->engine.setParam(pi700::vca2_lvl1, 0.0f);
    }
}

// An envelope nobody hears does not run; heard again, it starts from rest: a held key switched
// over to ADSR2 meets ADSR2's attack from 0 V, as for a new note.
TEST(Reach, AnEnvelopeHeardAgainStartsFromRest)
{
    Console c(2);
    c.engine.setParam(pi700::adsr2_a, 0.5f); // a slow attack, easy to see
    c.engine.noteOn(48, 0.8f);
    c.render(9600);
    ASSERT_FALSE(c.engine.heard().adsr[1]);
    ASSERT_TRUE(c.engine.heard().adsr[0]);
    c.engine.setParam(pi700::vca1_adsr, 1.0f); // VCA1 now follows ADSR2
    const Rendered a = c.render(4800);
    EXPECT_TRUE(c.engine.heard().adsr[1]);
    const double early = measure::rms(a.left, 0, 480), late = measure::rms(a.left, 4320, 4800);
    EXPECT_LT(early, 0.25 * late) << "ADSR2 rises from rest";
    EXPECT_GT(late, 1e-3);
}
