// The host sees 229 parameters: the 219 panel controls in table order, then the 10 settings, with
// their defaults, ranges and the clamping and snapping the framework applies.
#include "ProcessorFixture.h"

#include "state/ValueText700.h"

#include <set>

namespace
{
using Params = ProcessorFixture;

// Compares what the processor publishes with the two static tables behind it, panelParam700 and
// extParams700. One flat index runs through the tests: below kNumPanelParams700 it addresses the
// panel table, and from there on, less that offset, the settings table. parameterIds(),
// getParameters(), panelValues() and settingValues() have to agree on that split. The later tests
// write plain values through setExtValue and read them back through value(), which shows the
// clamping and snapping in between.
TEST_F(Params, HostListsAllParametersInTableOrder)
{
    const auto& all = proc->getParameters();
    ASSERT_EQ(all.size(), 229);
    ASSERT_EQ(proc->parameterIds().size(), 229);
    for (int i = 0; i < all.size(); ++i)
    {
        auto* p = dynamic_cast<juce::RangedAudioParameter*>(all[i]);
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->getParameterID(), proc->parameterIds()[i]);
        const juce::String expected = i < kNumPanelParams700 ? juce::String(panelParam700(i).id)
                                                              : juce::String(extParams700()[size_t(i - kNumPanelParams700)].id);
        EXPECT_EQ(p->getParameterID(), expected);
        EXPECT_TRUE(p->isAutomatable());
    }
    // The loop compares the list with the tables, so a reordered table would still pass it. These
    // literals pin the ends: 228 is 219 + 9, the last of the ten settings.
    EXPECT_EQ(proc->parameterIds()[0], "vco1_pw");
    EXPECT_EQ(proc->parameterIds()[228], "output");
    EXPECT_EQ(proc->settingValues().size(), 10u);
}

TEST_F(Params, EveryParameterStartsAtItsDefault)
{
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        const auto& p = panelParam700(i);
        // The host's default (what a reset to default gives) is the table's; the processor itself
        // starts on the Init preset.
        const float expected = p.steps < 1 ? p.def : static_cast<float>(static_cast<int>(p.def));
        auto* host = proc->parameter(p.id);
        // convertFrom0to1 turns the host's normalised default into plain units, the units of the
        // table. For a stepped control the expected default is cut to a whole step.
        EXPECT_FLOAT_EQ(host->convertFrom0to1(host->getDefaultValue()), expected) << p.id;
        EXPECT_FLOAT_EQ(proc->panelValues()[size_t(i)]->load(), startValue(i)) << p.id;
        if (p.steps >= 1)
        {
            EXPECT_EQ(panelChoices700(i).size(), p.steps) << p.id;
        }
    }
    for (size_t k = 0; k < extParams700().size(); ++k)
        EXPECT_FLOAT_EQ(proc->settingValues()[k]->load(), extParams700()[k].def) << extParams700()[k].id;
    EXPECT_EQ(value("vco3_wave"), 3.0f);
    EXPECT_EQ(value("ser_steps"), 11.0f);
}

TEST_F(Params, IdentifiersAreUniqueAndPositionsMatchTheTable)
{
    std::set<juce::String> ids;
    for (const auto& id : proc->parameterIds())
        EXPECT_TRUE(ids.insert(id).second) << id;
    EXPECT_STREQ(panelParam700(61).id, "step7_div");
    EXPECT_STREQ(panelParam700(174).id, "step7_hold");
    // This holds even if the enumerator and the table shift together; the next check pins the
    // number itself.
    EXPECT_STREQ(panelParam700(pi700::step12_fine).id, "step12_fine");
    EXPECT_EQ(pi700::step12_fine, 87);
    EXPECT_EQ(findPanelParam700("vcf2_mode"), 159);
    EXPECT_EQ(findPanelParam700("vcf1_mode"), -1) << "a setting, not a panel control";
}

TEST_F(Params, HostTextsShowChoiceLabels)
{
    EXPECT_EQ(proc->parameter("vco1_range")->getCurrentValueAsText(), "8'");
    EXPECT_EQ(proc->parameter("voices")->getCurrentValueAsText(), "Duo (original)");
    EXPECT_EQ(proc->parameter("quality")->getCurrentValueAsText(), "2x");
}

// Both numbers are plain values in the control's own units, not the host's 0..1.
struct ClampCase
{
    const char* id;
    float written;
    float readBack;
};

class ParamClamp : public ProcessorFixture, public ::testing::WithParamInterface<ClampCase> {};

TEST_P(ParamClamp, WritingAPlainValueClampsAndSnaps)
{
    const auto& c = GetParam();
    proc->setExtValue(c.id, c.written);
    EXPECT_FLOAT_EQ(value(c.id), c.readBack);
}

// On a choice, 2.6 has to round to 3 where truncation would give 2, and 7 stops at the last index,
// 3. The continuous drift keeps 0.4 unchanged. The row index goes into each test name because
// vco1_wave occurs four times and names must be unique.
INSTANTIATE_TEST_SUITE_P(
    Values, ParamClamp,
    ::testing::Values(ClampCase{"vco1_wave", 2.6f, 3.0f}, ClampCase{"vco1_wave", 2.7f, 3.0f},
                      ClampCase{"vco1_wave", 7.0f, 3.0f}, ClampCase{"vco1_wave", -2.0f, 0.0f},
                      ClampCase{"vco1_pw", 1.4f, 1.0f}, ClampCase{"vco1_pw", -0.3f, 0.0f},
                      ClampCase{"output", -40.0f, -24.0f}, ClampCase{"output", 9.0f, 6.0f},
                      ClampCase{"voices", 3.0f, 3.0f}, ClampCase{"drift", 0.4f, 0.4f}),
    [](const auto& row) { return std::string(row.param.id) + "_" + std::to_string(row.index); });

TEST_F(Params, UnknownIdentifierChangesNothing)
{
    proc->setExtValue("no_such_param", 1.0f);
    for (int i = 0; i < kNumPanelParams700; ++i)
        ASSERT_FLOAT_EQ(proc->panelValues()[size_t(i)]->load(), startValue(i));
}
} // namespace
