// The panel view's controls as a musician reaches them: every parameter under exactly one
// control, every jack and key found where it is drawn, the fine knobs over the pitch knobs, and
// the one way a control changes its parameter.
#include "PanelViewFixture.h"

#include "engine/Jacks700.h"
#include "state/Params700.h"

#include <map>

namespace
{
using Controls = PanelViewFixture;

TEST_F(Controls, EveryParameterIsReachedByExactlyOneControlWithItsStepCount)
{
    std::map<int, int> reached;
    for (const auto& c : view->controls())
    {
        if (c.kind == PanelView700::Button)
        {
            EXPECT_EQ(c.param, -1) << c.id;
            continue;
        }
        ASSERT_GE(c.param, 0) << c.id;
        ++reached[c.param];
        const int steps = panelParam700(c.param).steps;
        EXPECT_EQ(c.kind == PanelView700::Slider ? 0 : c.steps, juce::jmax(0, steps)) << c.id;
        // The mouse finds it at its centre, or a pitch knob under its fine knob on its rim.
        const auto centre = c.hit.getCentre();
        const auto rim = juce::Point<float>(centre.x, c.hit.getY() + 3.0f);
        EXPECT_TRUE(view->controlAt(centre) == &c || view->controlAt(rim) == &c) << c.id;
    }
    EXPECT_EQ(static_cast<int>(reached.size()), kNumPanelParams700);
    for (const auto& [param, count] : reached)
        EXPECT_EQ(count, 1) << panelParam700(param).id;
}

TEST_F(Controls, EveryJackIsFoundAtItsSocketAndItsPlugTop)
{
    ASSERT_EQ(static_cast<int>(view->jackList().size()), jk700::kNumJacks);
    const float s = Assets700::get().pxmm * 0.5f;
    for (const auto& j : view->jackList())
    {
        EXPECT_EQ(view->jackAt(j.socket), j.jack) << jk700::jacks[j.jack].id;
        EXPECT_EQ(view->jackAt(j.plugTop), j.jack) << jk700::jacks[j.jack].id;
        // 10.8 view pixels from the socket is just inside, 11 just outside (unless a plug top).
        EXPECT_EQ(view->jackAt(j.socket + juce::Point<float>(5.4f * s - 0.1f, 0)), j.jack);
    }
    EXPECT_EQ(view->jackAt({2.0f, 2.0f}), -1);
}

TEST_F(Controls, EveryKeyIsFoundAtTheCentreOfWhatIsSeenOfIt)
{
    const auto& keys = view->keyList();
    ASSERT_EQ(keys.size(), 61u);
    float blackBottom = 0;
    for (const auto& k : keys)
        if (k.black)
            blackBottom = k.box.getBottom();
    for (const auto& k : keys)
    {
        // A white key shows its whole width only below the black keys.
        const auto centre = k.black ? k.box.getCentre()
                                    : juce::Point<float>(k.box.getCentreX(), (blackBottom + k.box.getBottom()) / 2);
        EXPECT_EQ(view->keyAt(centre), k.i) << "key " << k.i;
    }
    // A black key wins over the white key whose outline also holds the point.
    for (const auto& k : keys)
        if (k.black)
        {
            EXPECT_EQ(view->keyAt(k.box.getCentre()), k.i);
            break;
        }
    EXPECT_EQ(view->keyAt({1.0f, 1.0f}), -1);
}

TEST_F(Controls, TheFineKnobSitsOnThePitchKnob)
{
    const auto& fine = control("vco1_fine");
    const auto& pitch = control("vco1_pitch");
    EXPECT_EQ(view->controlAt(pitch.hit.getCentre()), &fine);
    // On the pitch knob's rim, outside the fine knob's square, the pitch knob answers.
    const auto rim = juce::Point<float>(pitch.hit.getCentreX(), pitch.hit.getY() + 3.0f);
    ASSERT_FALSE(fine.hit.contains(rim));
    EXPECT_EQ(view->controlAt(rim), &pitch);
    // The square's corner lies outside the knob's circle.
    const auto* corner = view->controlAt(pitch.hit.getTopLeft() + juce::Point<float>(1.0f, 1.0f));
    EXPECT_NE(corner, &pitch);
}

TEST_F(Controls, ButtonsCarryTheirSpriteKey)
{
    EXPECT_EQ(control("adsr_manual").size, "round_white_100");
    EXPECT_EQ(control("step1_manual").size, "round_red_85");
}

TEST_F(Controls, SetParamMovesTheParameterInItsOwnRange)
{
    view->setParam(control("vcf1_cutoff"), 0.25f);
    EXPECT_NEAR(proc->plainValue("vcf1_cutoff"), 0.25f, 1e-6f);
    EXPECT_NEAR(view->value(control("vcf1_cutoff")), 0.25f, 1e-6f);
    view->setParam(control("vco1_range"), 4.0f);
    EXPECT_EQ(proc->plainValue("vco1_range"), 4.0f);
    // A button has no parameter: nothing changes and its value reads 0.
    view->setParam(control("seq_start"), 1.0f);
    EXPECT_EQ(view->value(control("seq_start")), 0.0f);
}
} // namespace
