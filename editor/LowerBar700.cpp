/*
 * Draws the status strip along the bottom: voices, MIDI lamp, sequencer, filter model and load,
 * with a prompt over the middle while a MIDI learn waits. poll() ages the lamp, then compares a
 * fresh read() with the last one and repaints only on a difference. Values are rounded to what the
 * strip can show before they are compared, so changes too small to see cost no drawing.
 */
#include "editor/LowerBar700.h"

#include "editor/BarFonts700.h"
#include "plugin/KalvexProcessor.h"
#include "state/ValueText700.h"

#include <cmath>

namespace
{
const juce::Colour kLabel(0xff86837b);
const juce::Colour kValue(0xffe2ded3);

// A choice setting's position as the page shows it.
int positionOf(const KalvexProcessor& p, int setting)
{
    return juce::roundToInt(p.settingValue(setting));
}

juce::String textOf(int setting, int position)
{
    return formatExt700(extParams700()[static_cast<size_t>(setting)], static_cast<float>(position));
}
} // namespace

LowerBar700::LowerBar700(KalvexProcessor& processor) : Ticker700(*this, When::always), kalvex(processor)
{
    // Nothing behind an opaque component is painted, so paint() has to fill the whole strip, as
    // its gradient does.
    setOpaque(true);
    startTicking(12);
}

LowerBar700::~LowerBar700()
{
    stopTicking();
}

LowerBar700::Shown LowerBar700::read() const
{
    Shown s;
    s.voices = positionOf(kalvex, ext700::voices);
    s.clock = positionOf(kalvex, ext700::seq_clock);
    s.model = positionOf(kalvex, ext700::vcf1_model);
    // Only lit or dark is compared, so the countdown itself causes no repaint until it reaches
    // zero.
    s.lamp = midiLedTicks >= 1;
    s.running = kalvex.display().running.load() != 0;
    s.step = kalvex.display().currentStep.load();
    const double load = kalvex.display().processingLoad.load();
    s.learning = kalvex.learnTarget();
    // Tenths of a percent: a load of 0.1234 becomes 123 and reads 12.3 %. A value that is not
    // finite shows as 0, and the cap of 1.0e6 keeps the product within an int.
    s.loadTenths = std::isfinite(load) ? static_cast<int>(std::lround(juce::jlimit(0.0, 1.0e6, load) * 1000.0)) : 0;
    return s;
}

void LowerBar700::poll()
{
    // New activity refills the count, so steady MIDI holds the lamp lit; it goes dark kLampTicks
    // polls after the last. This comes before read(), which takes the lamp from the count.
    if (kalvex.takeMidiActivity())
        midiLedTicks = kLampTicks;
    else if (midiLedTicks > 0)
        --midiLedTicks;

    const auto now = read();
    if (!(now == shown))
    {
        shown = now;
        repaint();
    }
}

void LowerBar700::paint(juce::Graphics& g)
{
    // Read again instead of using the stored copy, so a repaint that poll() did not ask for is
    // current too.
    const auto s = read();
    const auto w = static_cast<float>(getWidth());
    const auto h = static_cast<float>(getHeight());
    g.setGradientFill(juce::ColourGradient(juce::Colour(0xff17171a), 0.0f, 0.0f, juce::Colour(0xff0f0f11), 0.0f, h, false));
    g.fillAll();
    g.setColour(juce::Colour(0xff2a2a2e));
    g.fillRect(0.0f, 0.0f, w, 1.0f);

    const auto labelFont = barFont700(12.0f, true);
    const auto valueFont = barFont700(12.0f, false);
    auto text = [&](const juce::String& t, float x, float width, juce::Colour colour, const juce::Font& font,
                    juce::Justification justification = juce::Justification::centredLeft) {
        g.setColour(colour);
        g.setFont(font);
        g.drawText(t, juce::Rectangle<float>(x, 0.0f, width, h), justification, true);
    };

    text("VOICES", 14.0f, 220.0f, kLabel, labelFont);
    text(textOf(ext700::voices, s.voices), 70.0f, 160.0f, kValue, valueFont);

    g.setColour(s.lamp ? juce::Colour(0xffff5a3c) : juce::Colour(0xff3a3a3e));
    g.fillEllipse(232.0f, h / 2.0f - 4.0f, 8.0f, 8.0f);
    text("MIDI IN", 245.0f, 80.0f, kLabel, labelFont);

    // The prompt spans 322 to 1332, where the sequencer and filter texts would stand, so this
    // branch draws the load and version itself and returns before them.
    if (s.learning >= 0)
    {
        g.setColour(juce::Colour(0xff3a1712));
        g.fillRect(322.0f, 3.0f, 1010.0f, h - 6.0f);
        text("MIDI LEARN", 330.0f, 120.0f, juce::Colour(0xffff5a3c), labelFont);
        text(learnMessage(s.learning), 420.0f, 900.0f, kValue, valueFont);
        text("CPU " + juce::String(s.loadTenths / 10.0, 1) + " %", w - 300.0f, 220.0f, kLabel, labelFont);
        text("Kalvex 1.0.0  Velmora", w - 200.0f, 186.0f, kLabel, valueFont, juce::Justification::centredRight);
        return;
    }

    text("SEQUENCER", 330.0f, 220.0f, kLabel, labelFont);
    // Steps count from zero inside, so step 0 reads as 1.
    text(juce::String(s.running ? "RUN  step " : "STOP  step ") + juce::String(s.step + 1) + "  "
             + textOf(ext700::seq_clock, s.clock),
         418.0f, 260.0f, kValue, valueFont);

    text("VCF-1", 660.0f, 220.0f, kLabel, labelFont);
    text(textOf(ext700::vcf1_model, s.model), 708.0f, 220.0f, kValue, valueFont);

    text("CPU " + juce::String(s.loadTenths / 10.0, 1) + " %", w - 300.0f, 220.0f, kLabel, labelFont);
    // The box ends at w - 14, matching the 14 unit margin on the left.
    text("Kalvex 1.0.0  Velmora", w - 200.0f, 186.0f, kLabel, valueFont, juce::Justification::centredRight);
}

juce::String LowerBar700::learnMessage(int position) const
{
    // A position outside the list gives an empty message.
    if (position < 0 || position >= kalvex.parameterIds().size())
        return {};
    const auto* parameter = kalvex.parameter(kalvex.parameterIds()[position]);
    // Without a parameter object, the identifier stands in for the name.
    const auto name = parameter != nullptr ? parameter->getName(60) : kalvex.parameterIds()[position];
    return name + " waits for a MIDI controller: move one. Esc, or Cancel MIDI Learn in the menu, stops waiting.";
}
