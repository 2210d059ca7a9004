// The words a musician reads for panel values, and that a host shows for its parameters: each
// unit kind with its rounding, signs and range edges, and the clock rate following its range.
#include "panel/PanelFont700.h"
#include "state/ValueText700.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
struct TextCase
{
    const char* id;
    float value;
    const char* text;
};

const TextCase kTexts[] = {
    // Choices: the nearest label, clamped.
    {"vco1_range", 2.6f, "8'"},
    {"vco1_range", -3.0f, "LO"},
    {"vco1_range", 99.0f, "2'"},
    // Frequencies: two decimals below 10 Hz, one below 100, general below 1000, then kHz.
    {"vcf1_cutoff", 0.0f, "20.0 Hz"},
    {"vcf1_cutoff", 1.0f, "30.00 kHz"},
    {"vcf1_cutoff", 0.5f, "774.597 Hz"},
    {"lfo1_freq", 0.5f, "0.95 Hz"},
    {"lfo2_freq", 0.0f, "0.03 Hz"},
    {"sh_rate", 1.0f, "30.0 Hz"},
    {"ps_speed", 1.0f, "10.0 Hz"},
    // Times: tenths of a millisecond below 10 ms, general milliseconds below 1 s, then seconds.
    {"adsr1_a", 0.0f, "2.0 ms"},
    {"adsr1_a", 1.0f, "10.00 s"},
    {"adsr2_r", 0.5f, "141.421 ms"},
    {"lfo1_delay", 0.0f, "2.0 ms"},
    {"kb_porta", 0.0f, "100 ms"},
    {"kb_porta", 1.0f, "10.00 s"},
    {"adsr1_s", 0.5f, "5.0"},
    // Semitones and cents carry their sign; a value that rounds to zero is never "-0.0".
    {"vco1_pitch", 0.5f, "+0.0 st"},
    {"vco1_pitch", 0.0f, "-12.0 st"},
    {"vco1_pitch", 0.4999f, "+0.0 st"},
    {"vco2_pitch", 1.0f, "+12.0 st"},
    {"kb_pitch", 0.25f, "-3.0 st"},
    {"vco1_fine", 0.5f, "+0 ct"},
    {"vco1_fine", 0.49999f, "+0 ct"},
    {"vco1_fine", 0.0f, "-100 ct"},
    {"vco3_fine", 0.625f, "+25 ct"},
    {"step1_fine", 0.5f, "1.50x"},
    // Pulse width in per cent, pan positions, clock, voltage, the 0..10 scale.
    {"vco1_pw", 0.5f, "50 %"},
    {"lfo2_pw", 0.0f, "10 %"},
    {"pan_pos1", 0.5f, "C"},
    {"pan_pos1", 0.25f, "L50"},
    {"pan_pos2", 1.0f, "R100"},
    {"pan_pos3", 0.497f, "L1"},
    {"pan_pos3", 0.502f, "C"},
    {"kb_bender", 0.0f, "L100"},
    {"vp_level", 0.5f, "+5.00 V"},
    {"vcf1_lvl1", 1.0f, "10.0"},
    {"vcf1_lvl1", 0.0f, "0.0"},
    {"vca1_gain", 0.333f, "3.3"},
};

TEST(ValueText, EachUnitKindWithItsRoundingAndSign)
{
    for (const auto& c : kTexts)
    {
        const int index = findPanelParam700(c.id);
        ASSERT_GE(index, 0) << c.id;
        EXPECT_EQ(formatPanel700(index, c.value), c.text) << c.id << " at " << c.value;
    }
}

TEST(ValueText, NonFiniteValuesReadAsTheLowestValue)
{
    const int cutoff = findPanelParam700("vcf1_cutoff");
    EXPECT_EQ(formatPanel700(cutoff, std::numeric_limits<float>::quiet_NaN()), "20.0 Hz");
    EXPECT_EQ(formatPanel700(findPanelParam700("vco1_range"), std::numeric_limits<float>::infinity()), "LO");
}

TEST(ValueText, ChoicesAreTheTableLabels)
{
    EXPECT_EQ(panelChoices700(findPanelParam700("clk_range")), juce::StringArray({"x10", "x1"}));
    EXPECT_TRUE(panelChoices700(findPanelParam700("vcf1_cutoff")).isEmpty());
}

TEST(ValueText, TheFontDrawsVisibleText)
{
    const auto font = col700::font(13.0f, true);
    EXPECT_TRUE(font.isBold());
    EXPECT_GT(font.getStringWidthFloat("CUTOFF"), 20.0f);
    EXPECT_FALSE(col700::font(11.0f, false).isBold());
}

// The host's value texts: the processor's parameter objects speak through the same words, and the
// clock rate follows the range switch as the clock does.
TEST(ValueText, TheHostReadsThePanelTexts)
{
    KalvexProcessor proc;
    auto text = [&proc](const char* id, float plain) {
        auto* p = proc.parameter(id);
        return p->getText(p->convertTo0to1(plain), 64);
    };
    EXPECT_EQ(text("vcf1_cutoff", 1.0f), "30.00 kHz");
    EXPECT_EQ(text("adsr1_a", 0.0f), "2.0 ms");
    EXPECT_EQ(text("pan_pos1", 0.25f), "L50");
    EXPECT_EQ(text("vco1_range", 3.0f), "8'");

    auto* range = proc.parameter("clk_range");
    range->setValueNotifyingHost(range->convertTo0to1(0.0f));
    EXPECT_EQ(text("clk_rate", 0.0f), "20.0 steps/min");
    EXPECT_EQ(formatPanel700(findPanelParam700("clk_rate"), 1.0f, &proc.panelValues()), "200.0 steps/min");
    range->setValueNotifyingHost(range->convertTo0to1(1.0f));
    EXPECT_EQ(text("clk_rate", 0.0f), "2.0 steps/min");
    EXPECT_EQ(text("clk_rate", 1.0f), "20.0 steps/min");
}
} // namespace
