/*
 * Holds the two constant tables that describe the controls and builds the host's parameter layout
 * from them. The panel table is expanded from an included list, the settings table is written out
 * below, and a row's position in either is its index elsewhere. createLayout walks the panel rows
 * and then the settings, making a float parameter or a choice of each. Typed text for a float
 * parameter is matched against the formatter that shows its value, so the two agree.
 */
#include "state/Params700.h"
#include "state/TextToValue700.h"

#include "engine/ParamIndex700.h"
#include "state/ValueText700.h"

namespace
{
// The macro turns each list entry into one row, with #id making the identifier itself the text
// key. List order therefore sets the index that Preset700::panel is stored by.
const PanelParam700 kPanel[kNumPanelParams700] = {
#define KALVEX_PANEL_PARAM(id, name, steps, def, choices) {#id, name, steps, def, choices},
#include "engine/PanelParamList700.inc"
#undef KALVEX_PANEL_PARAM
};
} // namespace

const PanelParam700& panelParam700(int index)
{
    // Debug builds stop on a bad index; release builds clamp it to the nearest row. The -1 of a
    // failed findPanelParam700 would thus read row 0, so test for it first.
    jassert(index >= 0 && index < kNumPanelParams700);
    return kPanel[juce::jlimit(0, kNumPanelParams700 - 1, index)];
}

const std::vector<ExtParam700>& extParams700()
{
    // Row order must match ext700::Index. A switch with n steps runs from 0 to n - 1 and has n
    // labels: "voices" has 5 steps, a maximum of 4 and five labels.
    static const std::vector<ExtParam700> settings{
        {"voices", "Keyboard Voices", 5, 0.0f, 4.0f, 0.0f, "Duo (original)|Mono|Poly 4|Poly 6|Poly 8", 0},
        {"droop", "Key CV Droop", 2, 0.0f, 1.0f, 0.0f, "Off|On", 0},
        {"vcf1_model", "VCF-1 Model", 2, 0.0f, 1.0f, 0.0f, "703E 24 dB LP|703A 12 dB multimode", 0},
        {"vcf1_mode", "703A Filter Mode", 3, 0.0f, 2.0f, 2.0f, "HP|BP|LP", 0},
        {"drift", "VCO Drift", 0, 0.0f, 1.0f, 0.15f, "", 0},
        {"seq_clock", "Sequencer Clock", 2, 0.0f, 1.0f, 0.0f, "Internal|Host", 0},
        {"seq_follow", "Follow Transport", 2, 0.0f, 1.0f, 1.0f, "Off|On", 0},
        {"midi_bend", "MIDI Pitch Bend", 2, 0.0f, 1.0f, 1.0f, "Off|Bender", 0},
        {"quality", "Oversampling", 3, 0.0f, 2.0f, 1.0f, "1x|2x|4x", 1},
        {"output", "Output", 0, -24.0f, 6.0f, 0.0f, "", 1},
    };
    return settings;
}

int findPanelParam700(const char* id) { return pi700::indexOfId(kPanel, kNumPanelParams700, id); }

juce::AudioProcessorValueTreeState::ParameterLayout createLayout(const PanelValues700* panelValues)
{
    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    for (int i = 0; i < kNumPanelParams700; ++i)
    {
        // The lambdas outlive this loop, so they copy the index i. They copy panelValues as a
        // pointer, so the array behind it must outlive the parameters.
        const auto& p = kPanel[i];
        const juce::ParameterID pid{p.id, 1};
        if (p.steps < 1)
            layout.add(std::make_unique<juce::AudioParameterFloat>(
                pid, p.name, juce::NormalisableRange<float>(0.0f, 1.0f, 0.0f, 1.0f), p.def,
                juce::AudioParameterFloatAttributes()
                    .withStringFromValueFunction([i, panelValues](float v, int) { return formatPanel700(i, v, panelValues); })
                    .withValueFromStringFunction([i, panelValues](const juce::String& text) {
                        return valueFromText700(text, 0.0f, 1.0f,
                                                [i, panelValues](float v) { return formatPanel700(i, v, panelValues); });
                    })));
        else
            layout.add(std::make_unique<juce::AudioParameterChoice>(pid, p.name, panelChoices700(i),
                                                                    static_cast<int>(p.def)));
    }
    // These lambdas keep a reference to the row itself. That holds because the table is static and
    // const, so its rows stay put until the program ends.
    for (const auto& s : extParams700())
    {
        const juce::ParameterID pid{s.id, 1};
        if (s.steps < 1)
            layout.add(std::make_unique<juce::AudioParameterFloat>(
                pid, s.name, juce::NormalisableRange<float>(s.min, s.max, 0.0f, 1.0f), s.def,
                juce::AudioParameterFloatAttributes()
                    .withStringFromValueFunction([&s](float v, int) { return formatExt700(s, v); })
                    .withValueFromStringFunction([&s](const juce::String& text) {
                        return valueFromText700(text, s.min, s.max, [&s](float v) { return formatExt700(s, v); });
                    })));
        else
            layout.add(std::make_unique<juce::AudioParameterChoice>(
                pid, s.name, juce::StringArray::fromTokens(s.choices, "|", ""), static_cast<int>(s.def)));
    }
    return layout;
}
