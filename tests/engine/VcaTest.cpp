// The VCA measured with a quiet sine (so the output stage stays linear): gain against control
// voltage for both laws, the panel's gain knob and envelope amounts, the 11 V saturation and the
// two lamps.
#include "engine/Vca700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

namespace
{
constexpr float kFo = 96000.0f;

// RMS gain of the VCA at a fixed control, from 20 ms of a 0.01 V, 440 Hz sine.
float measuredGain(const Vca700& vca, float control)
{
    double in2 = 0.0, out2 = 0.0;
    for (int i = 0; i < static_cast<int>(0.02f * kFo); ++i)
    {
        const float x = 0.01f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * i / kFo));
        const float y = vca.process(x, control);
        in2 += double(x) * x;
        out2 += double(y) * y;
    }
    return static_cast<float>(std::sqrt(out2 / in2));
}

Vca700 makeVca(float gainKnob, bool exp, float envAmount = 0.0f, float cvAmount = 0.0f, bool adsr2 = false)
{
    Vca700 vca;
    vca.set({1.0f, 0.0f, 0.0f, envAmount, cvAmount, gainKnob, exp, adsr2});
    return vca;
}

TEST(Vca, GainAgainstControlVoltage)
{
    struct Case { bool exp; float control, gain; };
    const Case cases[] = {
        {false, 10.0f, 1.0f}, {false, 20.0f, 2.0f}, {false, 35.0f, 2.0f}, {false, 5.0f, 0.5f},
        {false, 0.0f, 0.0f},  {false, -4.0f, 0.0f},
        {true, 10.0f, 1.0f},  {true, 20.0f, 2.0f},  {true, 9.0f, 0.31622777f}, {true, 4.0f, 0.001f},
        {true, 0.01f, 1.01158e-5f}, {true, 0.0f, 0.0f}, {true, -4.0f, 0.0f},
    };
    for (const Case& k : cases)
    {
        const Vca700 vca = makeVca(0.0f, k.exp);
        const float g = measuredGain(vca, k.control);
        EXPECT_NEAR(g, k.gain, 1e-3f * k.gain + 1e-9f) << (k.exp ? "Exp " : "Lin ") << k.control << " V";
    }
}

TEST(Vca, ExpLawIsTenDecibelsPerVoltBelowUnity)
{
    const Vca700 vca = makeVca(0.0f, true);
    for (float v = 1.0f; v < 10.0f; v += 0.5f)
    {
        const float db = 20.0f * std::log10(measuredGain(vca, v + 0.5f) / measuredGain(vca, v));
        EXPECT_NEAR(db, 5.0f, 0.01f) << "from " << v << " V";
    }
}

// The panel: gain knob at full with no envelope is 10 V (unity on either law); envelope at full
// on top is 20 V, twice the signal on Lin; the ADSR select and the control input add in.
TEST(Vca, PanelControlsMakeTheControlVoltage)
{
    struct Case { float knob; bool exp; float envAmount, cvAmount, adsrSwitch, adsr1, adsr2, cv, gain; };
    const Case cases[] = {
        {1.0f, true, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, false, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 1.0f},
        {1.0f, false, 1.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 2.0f},
        {0.0f, false, 1.0f, 0.0f, 0.0f, 6.0f, 2.0f, 0.0f, 0.6f}, // ADSR1 selected
        {0.0f, false, 1.0f, 0.0f, 1.0f, 6.0f, 2.0f, 0.0f, 0.2f}, // ADSR2 selected
        {0.0f, false, 0.5f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f, 0.5f},
        {0.2f, false, 0.0f, 0.5f, 0.0f, 0.0f, 0.0f, 4.0f, 0.4f}, // control input
        {0.0f, true, 1.0f, 0.0f, 0.0f, 0.0f, 10.0f, 0.0f, 0.0f}, // closed: no envelope
    };
    for (const Case& k : cases)
    {
        const Vca700 vca = makeVca(k.knob, k.exp, k.envAmount, k.cvAmount, k.adsrSwitch == 1.0f);
        const float g = measuredGain(vca, vca.control(k.adsr1, k.adsr2, k.cv));
        EXPECT_NEAR(g, k.gain, 1e-3f) << "knob " << k.knob << " env " << k.envAmount;
    }
}

TEST(Vca, InputMixOfTheFiltersAndTheExternalJack)
{
    Vca700 vca;
    vca.set({0.8f, 0.5f, 0.25f, 0.0f, 0.0f, 1.0f, false, false});
    EXPECT_FLOAT_EQ(vca.signal(1.0f, 0.0f, 0.0f), 0.8f);
    EXPECT_FLOAT_EQ(vca.signal(0.0f, 1.0f, 0.0f), 0.5f);
    EXPECT_FLOAT_EQ(vca.signal(0.0f, 0.0f, 1.0f), 0.25f);
}

TEST(Vca, OutputSaturatesSoftlyAtElevenVolts)
{
    const Vca700 vca = makeVca(0.0f, false);
    float previous = 0.0f;
    for (float s : {1.0f, 3.0f, 6.0f, 10.0f, 30.0f, 1000.0f})
    {
        const float out = vca.process(s, 20.0f);
        EXPECT_GE(out, previous) << s; // never folding back
        EXPECT_LE(out, 11.0f) << s;
        EXPECT_NEAR(out, 11.0f * std::tanh(2.0f * s / 11.0f), 1e-3f) << s;
        EXPECT_FLOAT_EQ(vca.process(-s, 20.0f), -out);
        previous = out;
    }
    EXPECT_GT(previous, 10.99f);
}

TEST(Vca, LampsLightOnOverloadAndFadeSlowly)
{
    Vca700 vca = makeVca(1.0f, false);
    vca.updateLamps(6.4f, 6.4f);
    EXPECT_EQ(vca.overload, 0.0f);
    EXPECT_NEAR(vca.signalLamp, 1.6f, 1e-6f);
    vca.updateLamps(-6.6f, 6.6f);
    EXPECT_EQ(vca.overload, 1.0f);
    // Half brightness after ln 2 / 0.0005 = 1386 quiet samples.
    int n = 0;
    while (vca.overload > 0.5f && n < 100000)
    {
        vca.updateLamps(0.0f, 0.0f);
        ++n;
    }
    EXPECT_NEAR(n, 1386, 2);
    EXPECT_NEAR(vca.signalLamp, 0.5f * 1.65f, 0.01f);
}

} // namespace
