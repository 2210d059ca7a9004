// The pan mixer's equal-power law and how the three channels reach the two sides.
#include "engine/PanMixer700.h"
#include "engine/PanelControls700.h"
#include "engine/ParamIndex700.h"

#include "EffectsProbe.h"

#include <gtest/gtest.h>

namespace
{
struct PanCase
{
    float position;
    float left, right;
};

const PanCase kPanCases[] = {
    {0.0f, 1.4142f, 0.0f}, // fully left: +3 dB on the left, nothing on the right
    {0.5f, 1.0f, 1.0f},    // centre: unity on both sides
    {1.0f, 0.0f, 1.4142f}, // fully right
};

const int kLevel[3] = {pi700::pan_lvl1, pi700::pan_lvl2, pi700::pan_lvl3};
const int kPos[3] = {pi700::pan_pos1, pi700::pan_pos2, pi700::pan_pos3};
} // namespace

// Each channel alone, level fully up, 1 V in: what comes out on each side.
TEST(PanMixer, LawAtTheEndsAndCentreForEveryChannel)
{
    for (const auto& pc : kPanCases)
        for (int ch = 0; ch < 3; ++ch)
        {
            float params[pi700::kNumPanel] = {};
            params[kLevel[ch]] = 1.0f;
            params[kPos[ch]] = pc.position;
            PanMixer700 mix;
            mix.set(panel700::panMixer(params));
            float l = 0.0f, r = 0.0f;
            mix.process(ch == 0 ? 1.0f : 0.0f, ch == 1 ? 1.0f : 0.0f, ch == 2 ? 1.0f : 0.0f, l, r);
            EXPECT_NEAR(l, pc.left, 1e-4f) << "position " << pc.position << " channel " << ch;
            EXPECT_NEAR(r, pc.right, 1e-4f) << "position " << pc.position << " channel " << ch;
        }
}

// Turning the knob moves a sound across without changing its loudness: left^2 + right^2 = 2 at
// every position, the left side only falls and the right only rises.
TEST(PanMixer, EqualPowerAcrossPositions)
{
    float prevL = 2.0f, prevR = -1.0f;
    for (int k = 0; k <= 200; ++k)
    {
        const float p = static_cast<float>(k) / 200.0f;
        float l = 0.0f, r = 0.0f;
        PanMixer700::panGains(p, l, r);
        EXPECT_NEAR(l * l + r * r, 2.0f, 2e-4f) << p;
        EXPECT_LT(l, prevL) << p;
        EXPECT_GT(r, prevR) << p;
        prevL = l;
        prevR = r;
    }
}

// The default panel, no cables: VCA1 reaches both sides equally at its level of 0.75, the reverb
// return at 0.5, and signals on the three channels simply add.
TEST(PanMixer, DefaultPanelSumsTheChannelsAtTheirLevels)
{
    float params[pi700::kNumPanel] = {};
    fxprobe::defaultPanel(params);
    PanMixer700 mix;
    mix.set(panel700::panMixer(params));

    float l = 0.0f, r = 0.0f;
    mix.process(2.0f, 0.0f, 0.0f, l, r);
    EXPECT_NEAR(l, 1.5f, 2e-4f);
    EXPECT_FLOAT_EQ(l, r);
    mix.process(0.0f, 0.0f, 2.0f, l, r);
    EXPECT_NEAR(l, 1.0f, 2e-4f);
    EXPECT_FLOAT_EQ(l, r);

    // Channel 1 hard left, channel 2 hard right, channel 3 off: two independent sides.
    params[pi700::pan_pos1] = 0.0f;
    params[pi700::pan_pos2] = 1.0f;
    params[pi700::pan_lvl3] = 0.0f;
    mix.set(panel700::panMixer(params));
    mix.process(1.0f, -3.0f, 100.0f, l, r);
    EXPECT_NEAR(l, 1.4142f * 0.75f, 1e-4f);
    EXPECT_NEAR(r, -3.0f * 1.4142f * 0.75f, 1e-4f);
}
