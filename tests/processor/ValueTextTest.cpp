// What a host does with a readout: shows it, lets the user type it back, and expects the same
// value. Every parameter's text for a value, turned back into a value, names the same text again.
#include "ProcessorFixture.h"

#include "state/ValueText700.h"

namespace
{
TEST_F(ProcessorFixture, EveryValueTextTurnsBackIntoItsValue)
{
    for (auto* p : proc->getParameters())
        for (float v : {0.0f, 0.013f, 0.1f, 0.37f, 0.5f, 0.615f, 0.81f, 0.999f, 1.0f})
        {
            const auto text = p->getText(v, 1024);
            EXPECT_EQ(p->getText(p->getValueForText(text), 1024), text) << p->getName(64) << " at " << v;
        }
}

TEST(ValueText, FindsTheValueOfAnyMonotonicReadout)
{
    const auto hertz = [](float v) { return juce::String(20.0 * std::pow(1000.0, double(v)), 1) + " Hz"; };
    const auto falling = [](float v) { return juce::String(10.0f - 10.0f * v, 2) + " s"; };
    EXPECT_NEAR(valueFromText700("632.5 Hz", 0.0f, 1.0f, hertz), 0.5f, 1e-4f);
    EXPECT_NEAR(valueFromText700("2.50 s", 0.0f, 1.0f, falling), 0.75f, 1e-3f);
    EXPECT_EQ(valueFromText700("99999 Hz", 0.0f, 1.0f, hertz), 1.0f);
    EXPECT_EQ(valueFromText700("-5 Hz", 0.0f, 1.0f, hertz), 0.0f);
    EXPECT_EQ(valueFromText700("loud", 0.0f, 1.0f, hertz), 0.0f);
}
} // namespace
