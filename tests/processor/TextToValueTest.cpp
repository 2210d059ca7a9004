// What a host does with a readout: shows it, lets the user type it back, and expects the same
// value. Every parameter's text for a value, turned back into a value, names the same text again.
#include "ProcessorFixture.h"

#include "state/TextToValue700.h"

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

    // Readouts that change unit along the way, or name a side.
    const auto time = [](float v) {
        const double t = 0.002 * std::pow(5000.0, double(v));
        return t < 1.0 ? juce::String(t * 1000.0, 1) + " ms" : juce::String(t, 2) + " s";
    };
    EXPECT_NEAR(valueFromText700("10.00 s", 0.0f, 1.0f, time), 1.0f, 1e-3f);
    EXPECT_LT(valueFromText700("950.0 ms", 0.0f, 1.0f, time), valueFromText700("1.20 s", 0.0f, 1.0f, time));
    const auto pan = [](float v) {
        const int n = juce::roundToInt((v - 0.5f) * 200.0f);
        return n == 0 ? juce::String("C") : (n < 0 ? "L" + juce::String(-n) : "R" + juce::String(n));
    };
    EXPECT_NEAR(valueFromText700("R100", 0.0f, 1.0f, pan), 1.0f, 3e-3f);
    EXPECT_NEAR(valueFromText700("L50", 0.0f, 1.0f, pan), 0.25f, 3e-3f);
    EXPECT_NEAR(valueFromText700("C", 0.0f, 1.0f, pan), 0.5f, 3e-3f);
}
} // namespace
