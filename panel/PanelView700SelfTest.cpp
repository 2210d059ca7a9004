// A scripted session at the panel, for a script checking a fresh build: three cables patched by
// dragging, a fader and a knob pushed up, a lever and a slide switch clicked, middle C held. The
// gestures are synthesised mouse events through the view's own handlers, so they exercise exactly
// what a hand would; the result is printed as the cables and four raw values.
#include "panel/PanelView700.h"

#include "engine/Jacks700.h"
#include "plugin/KalvexProcessor.h"

#include <cstdio>

namespace
{
enum class Phase { press, drag, release };
} // namespace

void PanelView700::selfTest()
{
    auto send = [this](juce::Point<float> p, Phase phase) {
        const auto now = juce::Time::getCurrentTime();
        const bool dragged = phase != Phase::press;
        const juce::MouseEvent e(juce::Desktop::getInstance().getMainMouseSource(), p, juce::ModifierKeys(), 1.0f,
                                 0.0f, 0.0f, 0.0f, 0.0f, this, this, now, p, now, 1, dragged);
        if (phase == Phase::press)
            mouseDown(e);
        else if (phase == Phase::drag)
            mouseDrag(e);
        else
            mouseUp(e);
    };
    auto drag = [&send](juce::Point<float> a, juce::Point<float> b) {
        send(a, Phase::press);
        for (int i = 1; i <= 10; ++i)
            send(a + (b - a) * (static_cast<float>(i) / 10.0f), Phase::drag);
        send(b, Phase::release);
    };
    auto click = [&send](juce::Point<float> p) {
        send(p, Phase::press);
        send(p, Phase::release);
    };
    auto patch = [this, &drag](const char* from, const char* to) {
        const int a = jk700::find(from), b = jk700::find(to);
        if (a >= 0 && b >= 0)
            drag(jacks[size_t(a)].socket, jacks[size_t(b)].socket);
    };
    patch("vco1_saw", "vco2_sync");
    patch("lfo2_out", "mult2_1");
    patch("mult2_3", "vco1_pwm");

    const juce::Point<float> up40(0, -40), up60(0, -60);
    for (const auto& c : ctls)
    {
        if (c.id == "vcf1_cutoff")
        {
            const float v = value(c);
            const auto thumb = c.horiz ? P(c.x0 + (c.x1 - c.x0) * v, c.y, 8) : P(c.x, c.y1 - (c.y1 - c.y0) * v, 8);
            drag(thumb, thumb + up40);
        }
        else if (c.id == "vco1_pw")
            drag(c.hit.getCentre(), c.hit.getCentre() + up60);
        else if (c.id == "vco1_wave")
            click(positionPoint(c, 0));
        else if (c.id == "vcf2_mode")
            click(positionPoint(c, 1));
    }

    for (const auto& k : keys)
        if (k.i == 24)
        {
            send(k.box.getCentre(), Phase::press); // held: middle C keeps sounding
            break;
        }

    for (const auto& cable : proc.cablesSnapshot())
        std::printf("%s -> %s\n", jk700::jacks[cable.src].id, jk700::jacks[cable.dst].id);
    juce::String line;
    for (const char* id : {"vcf1_cutoff", "vco1_pw", "vco1_wave", "vcf2_mode"})
        line << (line.isEmpty() ? "" : "  ") << id << " " << juce::String(double(proc.plainValue(id)));
    std::printf("%s\n", line.toRawUTF8());
    std::fflush(stdout);
}
