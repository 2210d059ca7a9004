// The layout description as the panel reads it: one record per line, so a change to the artwork
// shows as a readable diff.
#include "Art.h"

#include "engine/Jacks700.h"

#include <charconv>
#include <cmath>

namespace art700
{
namespace
{
// Rounding to thousandths hides float noise: 7.1f widened to double is 7.0999999, and is written
// as 7.1. Pass exact where three decimals are too coarse.
juce::String num(double v, bool exact = false)
{
    if (!exact)
        v = std::round(v * 1000.0) / 1000.0;
    // Negative zero compares equal to 0.0, so this assignment drops its sign; -0.0004 rounds to -0
    // and is written as 0.
    if (v == 0.0)
        v = 0.0; // no "-0"
    char buf[32];
    // to_chars gives the shortest text that reads back as the same double and ignores the locale,
    // so the decimal separator is always a point. It adds no terminator, hence the explicit length
    // below.
    const auto r = std::to_chars(buf, buf + sizeof(buf), v);
    return juce::String(buf, static_cast<size_t>(r.ptr - buf));
}

juce::String str(const juce::String& s)
{
    // Backslashes must be doubled first; in the other order, the backslash put before each quote
    // would be doubled as well and the quote would end the string early.
    return "\"" + s.replace("\\", "\\\\").replace("\"", "\\\"") + "\"";
}

juce::String strings(const juce::StringArray& a)
{
    juce::StringArray q;
    for (const auto& s : a)
        q.add(str(s));
    return "[" + q.joinIntoString(", ") + "]";
}

// One JSON object on one line from key/value pairs already formatted.
class Rec
{
public:
    // The value goes in as it is, so plain text has to come through s(), which quotes it. Pairs
    // keep the order of the calls, and returning the record itself lets calls be chained.
    Rec& add(const char* k, const juce::String& formatted)
    {
        parts.add(str(k) + ": " + formatted);
        return *this;
    }
    Rec& n(const char* k, double v) { return add(k, num(v)); }
    Rec& s(const char* k, const juce::String& v) { return add(k, str(v)); }
    Rec& b(const char* k, bool v) { return add(k, v ? "true" : "false"); }
    juce::String text() const { return "{" + parts.joinIntoString(", ") + "}"; }

private:
    juce::StringArray parts;
};

// The indent is that of the closing bracket; records sit two spaces deeper. An empty list stays on
// one line.
juce::String array(const juce::StringArray& lines, const juce::String& indent)
{
    if (lines.isEmpty())
        return "[]";
    return "[\n" + indent + "  " + lines.joinIntoString(",\n" + indent + "  ") + "\n" + indent + "]";
}

juce::String side(Side s)
{
    switch (s)
    {
        case Side::Above: return "above";
        case Side::Below: return "below";
        case Side::Left: return "left";
        case Side::Right: return "right";
    }
    return {};
}

// Written as left, top, right, bottom, not as a position with width and height.
juce::String rect(juce::Rectangle<float> r)
{
    return "[" + num(r.getX()) + ", " + num(r.getY()) + ", " + num(r.getRight()) + ", " + num(r.getBottom()) + "]";
}

// Yields the complete JSON array for one kind, in the order ofKind returns the controls. The
// fields differ by kind, so a field added in one case appears in that array alone.
juce::String controlsOf(const Layout& l, Kind kind)
{
    juce::StringArray lines;
    for (const auto* c : l.ofKind(kind))
    {
        Rec r;
        r.s("id", c->id);
        switch (kind)
        {
            case Kind::Knob:
            {
                // A knob with 5 steps gets 5 ticks; one with no steps gets 11.
                const int detents = c->steps > 0 ? c->steps : 11;
                r.n("x", c->x).n("y", c->y).n("d", c->d).s("size", c->size).n("steps", c->steps).n("a0", c->a0).n("a1", c->a1);
                r.add("legends", strings(c->legends)).s("scale", c->scale).n("ticks", detents);
                // An uncaptioned knob gets an empty list rather than a list holding one empty
                // string.
                r.add("labels", strings(c->caption.isEmpty() ? juce::StringArray() : juce::StringArray(c->caption)));
                // Half the diameter plus 4.2 mm: a 20 mm knob gives 14.2.
                r.n("lr", c->d * 0.5f + 4.2f);
                break;
            }
            case Kind::Slider:
                r.b("horiz", c->horiz);
                // The direction decides which axis carries a range: x0 to x1 at one y, or y0 to y1
                // at one x. A reader needs horiz to know which names to expect.
                if (c->horiz)
                    r.n("x0", c->x0).n("x1", c->x1).n("y", c->y);
                else
                    r.n("x", c->x).n("y0", c->y0).n("y1", c->y1);
                r.s("scale", c->scale).b("detent", c->detent);
                break;
            case Kind::Switch:
                r.n("x", c->x).n("y", c->y).n("positions", c->steps).n("length", c->length).s("orient", c->vertical ? "v" : "h");
                r.add("legends", strings(c->legends)).s("lpos", side(c->legendSide));
                break;
            case Kind::Toggle:
                r.n("x", c->x).n("y", c->y).n("positions", c->steps).s("lpos", c->sideways ? "horizontal" : "vertical");
                r.add("legends", strings(c->legends));
                break;
            case Kind::Lever:
                r.n("x", c->x).n("y0", c->y0).n("y1", c->y1).n("positions", c->steps);
                break;
            case Kind::Button:
                r.n("x", c->x).n("y", c->y).s("shape", c->shape).s("color", c->color).n("w", c->w).n("h", c->h);
                r.n("d", c->w).s("kind", "momentary");
                break;
        }
        lines.add(r.text());
    }
    return array(lines, "    ");
}

// Width and height both come from the one size, so every sprite is described as square. The text
// ends in a closing brace, which callers strip when they append fields of their own.
juce::String spriteRec(const SpriteForm& s, bool sheet)
{
    Rec r;
    r.n("w", s.size).n("h", s.size).n("size", s.size).n("anchorX", s.anchorX).n("anchorY", s.anchorY);
    if (sheet)
        r.n("frames", s.frames).n("cols", s.cols).n("d", s.d);
    return r.text();
}
} // namespace

juce::String layoutJson(const Layout& l)
{
    juce::StringArray top;

    // The cosine and sine are written in full because rounding would shift positions: 0.990268 cut
    // to 0.99 moves a point at y = 1000 mm by about one photo pixel.
    top.add("\"background\": " + Rec().n("width", cam::kWidth).n("height", cam::kHeight).n("pxmm", cam::kPxmm)
                                     .n("x0", 0).n("y0", 0).n("theta", cam::kTheta)
                                     .add("cosT", num(cam::cosT, true)).add("sinT", num(cam::sinT, true)).text());

    juce::StringArray lay;
    lay.add("\"size\": [" + num(kPanelW) + ", " + num(kPanelH) + "]");
    {
        Rec v;
        for (const auto& view : l.views)
            v.add(view.name, "[" + num(view.x0) + ", " + num(view.y0) + ", " + num(view.x1) + ", " + num(view.y1) + "]");
        lay.add("\"views\": " + v.text());
    }
    {
        Rec cab;
        for (const auto& c : l.cabinets)
            cab.add(c.key.toRawUTF8(), rect(c.box));
        // Unlike the cabinets beside it, this entry is an object with named edges, and its count
        // is the fixed 61, not the length of l.keys.
        cab.add("keys", Rec().n("x0", l.keyX0).n("x1", l.keyX1).n("y0", l.keyY0).n("y1", l.keyY1).n("n", 61).text());
        lay.add("\"cabinets\": " + cab.text());
    }
    {
        juce::StringArray lines;
        for (const auto& m : l.modules)
            lines.add(Rec().s("id", m.key).s("title", m.title).n("x0", m.box.getX()).n("y0", m.box.getY())
                          .n("x1", m.box.getRight()).n("y1", m.box.getBottom()).text());
        lay.add("\"panels\": " + array(lines, "    "));
    }
    lay.add("\"knobs\": " + controlsOf(l, Kind::Knob));
    lay.add("\"sliders\": " + controlsOf(l, Kind::Slider));
    lay.add("\"switches\": " + controlsOf(l, Kind::Switch));
    lay.add("\"toggles\": " + controlsOf(l, Kind::Toggle));
    lay.add("\"levers\": " + controlsOf(l, Kind::Lever));
    lay.add("\"buttons\": " + controlsOf(l, Kind::Button));
    {
        juce::StringArray lines;
        for (const auto& led : l.leds)
            lines.add(Rec().s("id", led.id).n("x", led.x).n("y", led.y).s("color", led.green ? "green" : "red").text());
        lay.add("\"leds\": " + array(lines, "    "));
    }
    {
        juce::StringArray lines;
        for (const auto& m : l.meters)
            lines.add(Rec().s("id", m.id).n("x", m.x).n("y", m.y).n("w", m.w).n("h", m.h).text());
        lay.add("\"meters\": " + array(lines, "    "));
    }
    {
        juce::StringArray lines;
        for (const auto& k : l.keys)
            lines.add(Rec().n("i", k.i).b("black", k.black).n("x0", k.x0).n("x1", k.x1).text());
        lay.add("\"keylist\": " + array(lines, "    "));
    }
    {
        // Wave symbols are gathered from both the jacks and the control legends, so their array
        // can be written only after both loops have run.
        juce::StringArray lines, waves;
        for (const auto& ja : l.jacks)
        {
            // The layout's record supplies the module and label; id, position, kind and normal
            // come from the shared jack table. Its index must therefore be valid there.
            const auto& j = jk700::jacks[ja.jack];
            const char* io = j.kind == jk700::kInput ? "in" : j.kind == jk700::kOutput ? "out" : "mult";
            lines.add(Rec().s("id", j.id).n("x", j.x).n("y", j.y).s("io", io).n("normal", j.normal)
                          .s("module", ja.module).s("label", ja.label).text());
            // A leading tilde marks a wave name. The symbol goes 7.5 mm left of the jack, and the
            // jack's own record still keeps the label with its tilde.
            if (ja.label.startsWith("~"))
                waves.add(Rec().n("x", j.x - 7.5f).n("y", j.y).s("wave", ja.label.substring(1)).text());
        }
        for (const auto& c : l.controls)
            if (c.kind == Kind::Lever || c.kind == Kind::Switch)
                for (int k = 0; k < c.legends.size(); ++k)
                    if (c.legends[k].startsWith("~"))
                    {
                        // Legends are spread evenly from first to last, and a lone one takes 0,
                        // which avoids dividing by zero. Four legends on a lever from y0 = 10 to
                        // y1 = 40 land at 10, 20, 30 and 40. On a switch the span is its length
                        // less 4 mm, centred on y: length 16 with three legends gives y - 6, y and
                        // y + 6.
                        const float f = c.legends.size() > 1 ? static_cast<float>(k) / static_cast<float>(c.legends.size() - 1) : 0;
                        const float y = c.kind == Kind::Lever ? c.y0 + (c.y1 - c.y0) * f
                                                              : c.y - (c.length - 4) * 0.5f + (c.length - 4) * f;
                        waves.add(Rec().n("x", c.x - 8.0f).n("y", y).s("wave", c.legends[k].substring(1)).text());
                    }
        lay.add("\"jacks\": " + array(lines, "    "));
        lay.add("\"wavesyms\": " + array(waves, "    "));
    }
    top.add("\"layout\": {\n    " + lay.joinIntoString(",\n    ") + "\n  }");

    juce::StringArray spr;
    {
        Rec k;
        // The key is the file name after its prefix. The raw pointer refers to a temporary string,
        // which lives until the end of this statement; add copies the text before then.
        for (const auto& s : knobForms())
            k.add(s.file.fromFirstOccurrenceOf("knob_", false, false).toRawUTF8(), spriteRec(s, true));
        spr.add("\"knobs\": " + k.text());
        Rec b;
        for (const auto& s : buttonForms())
        {
            const auto key = s.file.fromFirstOccurrenceOf("btn_", false, false);
            // Dropping the closing brace reopens the record so that the file name can join it.
            b.add(key.toRawUTF8(), spriteRec(s, false).dropLastCharacters(1) + ", \"file\": " + str(s.file) + "}");
        }
        spr.add("\"buttons\": " + b.text());
    }
    spr.add("\"fader_v\": " + spriteRec(faderForm(false), false));
    spr.add("\"fader_h\": " + spriteRec(faderForm(true), false));
    // The flag runs opposite to the fader's: true gives the vertical nub here, while faderForm
    // takes true for the horizontal one.
    spr.add("\"nub_v\": " + spriteRec(nubForm(true), false));
    spr.add("\"nub_h\": " + spriteRec(nubForm(false), false));
    spr.add("\"lever\": " + spriteRec(leverForm(), false));
    spr.add("\"bat\": " + spriteRec(batForm(0), false));
    // The red form alone supplies the measurements for the plugs entry, and topZ is appended in
    // the same way as the buttons' file name.
    spr.add("\"plugs\": " + spriteRec(plugForm("red"), false).dropLastCharacters(1) + ", \"topZ\": " + num(kPlugTopZ) + "}");
    top.add("\"sprites\": {\n    " + spr.joinIntoString(",\n    ") + "\n  }");

    return "{\n  " + top.joinIntoString(",\n  ") + "\n}\n";
}
} // namespace art700
