// The panel's values reach the right module: moving one knob or switch on the factory panel moves
// exactly the control it belongs to (VCF2's resonance, not VCF1's; step 12's HOLD, not step 11's),
// decoded as the module expects it.
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

using namespace pi700;

namespace
{
using Panel = std::array<float, kNumPanel>;

// Builds a panel from the `kDefault` table by value, so a test can overwrite entries in its own
// copy and leave the table and other tests untouched.
Panel factoryPanel()
{
    // Left uninitialised here: the copy below has to fill every entry before the panel is read.
    Panel p;
    // The length comes from `kDefault`, not from `p`, so the table must hold exactly `kNumPanel`
    // values. A longer one would write past the array, a shorter one would leave entries
    // undefined.
    std::copy(std::begin(kDefault), std::end(kDefault), p.begin());
    return p;
}

// One row of the table below. The row carries its own decoder call, so the test loop needs no
// knowledge of modules or of which channel or step a control belongs to.
struct Case
{
    const char* name;
    int id;         // the control moved
    float value;    // to this plain value
    // A plain function pointer, so the lambdas in the table cannot capture: module and step
    // indices are written into each one. Switches and counts are cast to float to share this
    // signature.
    float (*read)(const float* panel);
    float expected; // what the module's controls then hold
};

// Panel names count from 1 and decoder indices from 0, so step 12 is read at [11] and VCO3 as
// `vco(p, 2)`. Where `value` and `expected` differ, the decoder converts: `ser_steps` 4 is
// position 4 and gives 5 steps, `vp_level` 0.25 gives 2.5, and `int_lag` 1 gives 3 seconds. Some
// switches are inverted: `power` at 1 reads as `power` 0, and `lfo2_keytrig` at 0 reads as
// `keyTrigger` 1.
const Case kCases[] = {
    {"keyboard pitch", kb_pitch, 0.9f, [](const float* p) { return panel700::keyboard(p, 0.0f).pitch; }, 0.9f},
    {"bend range", kb_bendrange, 3.0f, [](const float* p) { return float(panel700::keyboard(p, 0.0f).bendRange); }, 3.0f},
    {"portamento on", kb_portaon, 1.0f, [](const float* p) { return float(panel700::keyboard(p, 0.0f).portamento); }, 1.0f},
    {"step 5 divide", step5_div, 5.0f, [](const float* p) { return float(panel700::sequencer(p).divide[4]); }, 5.0f},
    {"step 7 fine", step7_fine, 0.8f, [](const float* p) { return panel700::sequencer(p).fine[6]; }, 0.8f},
    {"step 12 B", step12_b, 0.1f, [](const float* p) { return panel700::sequencer(p).b[11]; }, 0.1f},
    {"step 12 hold", step12_hold, 1.0f, [](const float* p) { return float(panel700::sequencer(p).hold[11]); }, 1.0f},
    {"range C", par_range_c, 2.0f, [](const float* p) { return float(panel700::sequencer(p).range[2]); }, 2.0f},
    {"clock x1", clk_range, 1.0f, [](const float* p) { return float(panel700::sequencer(p).clockX10); }, 0.0f},
    {"step count", ser_steps, 4.0f, [](const float* p) { return float(panel700::sequencer(p).count); }, 5.0f},
    {"VCO3 pulse width", vco3_pw, 1.0f, [](const float* p) { return panel700::vco(p, 2).pulseWidth; }, 0.9f},
    {"VCO2 weak sync", vco2_syncmode, 1.0f, [](const float* p) { return float(panel700::vco(p, 1).strongSync); }, 0.0f},
    {"VCO2 third amount", vco2_mod3, 0.5f, [](const float* p) { return panel700::vco(p, 1).amount[2]; }, 0.5f},
    {"VCO1 PWM", vco1_pwm, 1.0f, [](const float* p) { return panel700::vco(p, 0).pwmAmount; }, 0.1f},
    {"ring Y noise", rm_y, 2.0f, [](const float* p) { return float(panel700::ringMod(p).y); }, 2.0f},
    {"VCF1 resonance", vcf1_res, 0.95f, [](const float* p) { return panel700::vcf(p, 0, 0, 2).resonance; }, 0.95f},
    {"VCF2 resonance", vcf2_res, 0.95f, [](const float* p) { return panel700::vcf(p, 1, 0, 2).resonance; }, 0.95f},
    {"VCF2 level 4", vcf2_lvl4, 0.6f, [](const float* p) { return panel700::vcf(p, 1, 0, 2).level[3]; }, 0.6f},
    {"VCF1 ADSR2", vcf1_adsr, 1.0f, [](const float* p) { return float(panel700::vcf(p, 0, 0, 2).adsr); }, 1.0f},
    {"VCF2 high-pass", vcf2_mode, 0.0f, [](const float* p) { return float(panel700::vcf(p, 1, 0, 2).mode); }, 0.0f},
    {"ADSR2 release", adsr2_r, 0.05f, [](const float* p) { return panel700::adsr(p, 1).release; }, 0.05f},
    {"ADSR2 x1/10", adsr2_time, 1.0f, [](const float* p) { return float(panel700::adsr(p, 1).tenth); }, 1.0f},
    {"ADSR1 ext gate", adsr1_mode, 2.0f, [](const float* p) { return float(panel700::adsr(p, 0).mode); }, 2.0f},
    {"VCA2 gain", vca2_gain, 0.7f, [](const float* p) { return panel700::vca(p, 1).gain; }, 0.7f},
    {"VCA2 ADSR2", vca2_adsr, 1.0f, [](const float* p) { return float(panel700::vca(p, 1).adsr2); }, 1.0f},
    {"VCA1 Exp", vca1_exp, 1.0f, [](const float* p) { return float(panel700::vca(p, 0).expLaw); }, 1.0f},
    {"amp x1000", amp_range, 0.0f, [](const float* p) { return float(panel700::ampChain(p).range); }, 0.0f},
    {"lag full", int_lag, 1.0f, [](const float* p) { return panel700::ampChain(p).lagSeconds; }, 3.0f},
    {"mixer in 2", mix_lvl2, 0.4f, [](const float* p) { return panel700::mixer(p).level2; }, 0.4f},
    {"LFO2 pulse width", lfo2_pw, 0.0f, [](const float* p) { return panel700::lfo(p, 1).pulseWidth; }, 0.0f},
    {"LFO1 delay", lfo1_delay, 0.6f, [](const float* p) { return panel700::lfo(p, 0).delay; }, 0.6f},
    {"LFO2 key trigger on", lfo2_keytrig, 0.0f, [](const float* p) { return float(panel700::lfo(p, 1).keyTrigger); }, 1.0f},
    {"S&H external clock", sh_clock, 0.0f, [](const float* p) { return float(panel700::sampleHold(p).internalClock); }, 0.0f},
    {"S&H from input", sh_mode, 2.0f, [](const float* p) { return float(panel700::sampleHold(p).source); }, 2.0f},
    {"pulse shaper time", pshaper_time, 0.9f, [](const float* p) { return panel700::pulseShaper(p).time; }, 0.9f},
    {"voltage processor", vp_level, 0.25f, [](const float* p) { return panel700::voltageProcessor(p); }, 2.5f},
    {"standard osc right", std_dest, 2.0f, [](const float* p) { return float(panel700::stdOsc(p).dest); }, 2.0f},
    {"reverb from VCA2", rev_lvl2, 0.8f, [](const float* p) { return panel700::reverb(p).level2; }, 0.8f},
    {"pan 3", pan_pos3, 0.0f, [](const float* p) { return panel700::panMixer(p).pan[2]; }, 0.0f},
    {"phaser ext", ps_auto, 1.0f, [](const float* p) { return float(panel700::phaser(p).autoSweep); }, 0.0f},
    {"monitor", monitor, 1.0f, [](const float* p) { return panel700::outputStage(p, 1.0f).monitor; }, 1.0f},
    {"power off", power, 1.0f, [](const float* p) { return float(panel700::outputStage(p, 1.0f).power); }, 0.0f},
};

// Only one entry differs from the factory panel in each case, so a decoder that looked at a
// neighbour's entry would still return a factory reading and miss the expected value.
TEST(PanelControls, EachControlReachesItsOwnModule)
{
    const Panel factory = factoryPanel();
    for (const Case& k : kCases)
    {
        // The factory panel must read differently, or the case would prove nothing.
        ASSERT_NE(k.read(factory.data()), k.expected) << k.name;
        // A fresh copy for each case, so that earlier moves cannot add up and hide a wrong
        // connection.
        Panel moved = factory;
        moved[static_cast<size_t>(k.id)] = k.value;
        // The tolerance leaves room for float rounding in scaled controls such as pulse width; a
        // switch decoded to the wrong position is off by at least 1 and still fails.
        EXPECT_NEAR(k.read(moved.data()), k.expected, 1e-6f) << k.name;
    }
}

// Switch values beyond the last position land on it, as a host automating a choice may send.
TEST(PanelControls, SwitchesBeyondTheirRangeStopAtTheEnds)
{
    // The four bad values go into one panel because each is read back through a different field.
    Panel p = factoryPanel();
    p[ser_steps] = 40.0f;
    p[par_range_a] = -3.0f;
    p[rm_x] = 9.0f;
    p[adsr2_mode] = 7.0f;
    // The count is the switch position plus one, so 40 stops at position 11 and reads 12, while
    // the -3 on range A stops at position 0.
    EXPECT_EQ(panel700::sequencer(p.data()).count, 12);
    EXPECT_EQ(panel700::sequencer(p.data()).range[0], 0);
    EXPECT_EQ(panel700::ringMod(p.data()).x, RingMod700::kXInput);
    EXPECT_EQ(panel700::adsr(p.data(), 1).mode, adsr700::kExtGate);
}

// VCF1's model and 703A mode are settings beside the panel; VCF2 is always a 703A.
TEST(PanelControls, FilterModelComesFromTheSettings)
{
    // The panel stays the same throughout, so differences between the VCF1 results come from the
    // last two arguments alone: the model (0 for ladder, 1 for 703A), then the 703A mode.
    const Panel p = factoryPanel();
    EXPECT_TRUE(panel700::vcf(p.data(), 0, 0, 2).ladder);
    EXPECT_FALSE(panel700::vcf(p.data(), 0, 1, 2).ladder);
    EXPECT_EQ(panel700::vcf(p.data(), 0, 1, 1).mode, 1);
    EXPECT_FALSE(panel700::vcf(p.data(), 1, 0, 1).ladder);
    // Mode 1 is passed in, as for VCF1 above, yet 2 comes back: for VCF2 the decoder ignores the
    // setting and reads the panel's `vcf2_mode`.
    EXPECT_EQ(panel700::vcf(p.data(), 1, 0, 1).mode, 2); // its own switch, at LP
}
} // namespace
