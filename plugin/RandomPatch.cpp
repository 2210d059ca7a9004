// The random button: new waveforms, footages, tunings and pulse widths for the three VCOs, new
// cutoff, resonance, envelope depth and input mix for both VCFs, new envelopes and LFO rates and
// shapes. Everything else of the sound, the cables included, stays as it is.
#include "plugin/KalvexProcessor.h"

void KalvexProcessor::randomizePanel()
{
    juce::Random random;
    random.setSeedRandomly();
    auto draw = [&random](int n) { return static_cast<float>(random.nextInt(n)); };
    auto uniform = [&random] { return random.nextFloat(); };

    auto p = currentAsPreset("Random", {});
    auto set = [&p](const juce::String& id, float value) {
        p.panel[static_cast<size_t>(findPanelParam700(id.toRawUTF8()))] = value;
    };

    for (int n = 1; n <= 3; ++n)
    {
        const juce::String vco = "vco" + juce::String(n) + "_";
        set(vco + "wave", draw(4));
        set(vco + "range", 1.0f + draw(5)); // 32' to 2', never the LO range
        // Most oscillators stay centred; the rest move by whole 24ths of the knob, up to half of it.
        const float k = draw(25) - 12.0f;
        set(vco + "pitch", uniform() < 0.6f ? 0.5f : 0.5f + k / 24.0f);
        set(vco + "pw", uniform());
        set(vco + "mod1", uniform() < 0.3f ? 0.3f * uniform() : 0.0f);
    }
    for (int n = 1; n <= 2; ++n)
    {
        const juce::String vcf = "vcf" + juce::String(n) + "_";
        set(vcf + "cutoff", 0.3f + 0.6f * uniform());
        set(vcf + "res", 0.8f * uniform());
        set(vcf + "mod2", 0.6f * uniform());
        for (int input = 1; input <= 3; ++input) // the three VCOs into the filter
            set(vcf + "lvl" + juce::String(input), uniform() < 0.5f ? uniform() : 0.0f);
    }
    for (int n = 1; n <= 2; ++n)
    {
        const juce::String adsr = "adsr" + juce::String(n) + "_";
        set(adsr + "a", 0.6f * uniform());
        set(adsr + "d", uniform());
        set(adsr + "s", uniform());
        set(adsr + "r", uniform());
    }
    set("lfo1_freq", uniform());
    set("lfo2_freq", uniform());
    set("lfo1_wave", draw(4));
    set("lfo2_wave", draw(4));

    loadPresetData(p);
}
