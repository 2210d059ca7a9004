/*
 * Builds the panel's geometry table in the same millimetre plane the drawing code uses, and hands
 * it out as one shared constant. The section functions run in turn, each opening a module and then
 * placing knobs, sliders, switches, lamps and captions into it through a Builder that remembers
 * the current module. Jacks take a different path: the Builder collects their labels by jack
 * index, and build() copies them out in index order. Once everything is placed, build() looks up
 * each control's parameter to fill in steps, default and missing legends, and then sorts controls
 * and lamps. That sort reads the parameter numbers, so it has to come last.
 */
#include "PanelLayout.h"

#include "engine/Jacks700.h"
#include "state/ValueText700.h"
#include "state/Params700.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace art700
{
namespace
{
// Knob sheets: diameter of the knob each one shows.
float knobDiameter(const juce::String& size)
{
    // Full diameters in millimetres. drawKnob() keeps its own copy of the same figures and halves
    // them to a radius, so a size changed here has to change there too, or the drawn knob and its
    // stored diameter disagree.
    static const std::map<juce::String, float> d{{"KF", 9.5f}, {"KL", 21.0f}, {"KM", 15.0f},
                                                 {"KP", 25.0f}, {"KQ", 12.5f}, {"KS", 12.5f}};
    const auto it = d.find(size);
    // An unknown size is treated as a 12.5 mm knob rather than an error, the same fallback
    // drawKnob() uses.
    return it == d.end() ? 12.5f : it->second;
}

// Builds the table module by module; every control added lands in the current module.
class Builder
{
public:
    // Holds a reference, not a copy, so the Layout must outlive the Builder; build() declares the
    // Layout first for this.
    explicit Builder(Layout& l) : out(l) {}

    // Takes two opposite corners but stores a corner with width and height: 60, 30, 118, 292
    // becomes a box at 60, 30 that is 58 wide and 262 high. It also makes this the current module,
    // so it must be called before the module's controls, lamps and jacks are added.
    void module(const juce::String& key, const juce::String& title, float x0, float y0, float x1, float y1,
                bool titleOnTop = true)
    {
        out.modules.push_back({key, title, {x0, y0, x1 - x0, y1 - y0}, titleOnTop});
        current = key;
    }
    void inModule(const juce::String& key) { current = key; }

    // Returns a reference into out.controls so that a caller can adjust fields the arguments don't
    // cover. The next control added grows that list, so finish with the reference before placing
    // another.
    Control& knob(const char* id, float x, float y, const char* size, const juce::String& caption,
                  const juce::String& scale = "0-10")
    {
        Control& c = add(Kind::Knob, id, caption);
        c.x = x;
        c.y = y;
        c.size = size;
        // Worked out from the size once here, so users of the table can read the diameter without
        // knowing the size codes.
        c.d = knobDiameter(size);
        c.scale = scale;
        return c;
    }
    // The travel is given by its two end heights, so y0 and y1 are set here and y is left alone;
    // hslider() mirrors this with x0, x1 and a single y.
    Control& vslider(const char* id, float x, float y0, float y1, const juce::String& caption)
    {
        Control& c = add(Kind::Slider, id, caption);
        c.x = x;
        c.y0 = y0;
        c.y1 = y1;
        c.scale = "0-10";
        return c;
    }
    Control& hslider(const char* id, float x0, float x1, float y, const juce::String& caption)
    {
        Control& c = add(Kind::Slider, id, caption);
        // Both slider directions share Kind::Slider, so this flag is what tells a reader to use
        // x0, x1 and y instead of x, y0 and y1.
        c.horiz = true;
        c.x0 = x0;
        c.x1 = x1;
        c.y = y;
        c.scale = "0-10";
        return c;
    }
    // A slide switch, filed as Kind::Switch and not Kind::Slider. When legends is left empty,
    // build() fills it from the parameter's choices, provided the parameter has steps.
    Control& slide(const char* id, float x, float y, float length, bool vertical, Side side,
                   const juce::String& caption, juce::StringArray legends = {})
    {
        Control& c = add(Kind::Switch, id, caption);
        c.x = x;
        c.y = y;
        c.length = length;
        c.vertical = vertical;
        c.legendSide = side;
        c.legends = legends;
        return c;
    }
    Control& toggle(const char* id, float x, float y, bool sideways, Side side, const juce::String& caption,
                    juce::StringArray legends = {})
    {
        Control& c = add(Kind::Toggle, id, caption);
        c.x = x;
        c.y = y;
        c.sideways = sideways;
        c.legendSide = side;
        c.legends = legends;
        return c;
    }
    Control& lever(const char* id, float x, float y0, float y1, Side side, const juce::String& caption,
                   juce::StringArray legends = {})
    {
        Control& c = add(Kind::Lever, id, caption);
        c.x = x;
        c.y0 = y0;
        c.y1 = y1;
        c.legendSide = side;
        c.legends = legends;
        return c;
    }
    Control& button(const char* id, float x, float y, const char* shape, const char* color, float w, float h,
                    const juce::String& caption = {})
    {
        Control& c = add(Kind::Button, id, caption);
        c.x = x;
        c.y = y;
        c.shape = shape;
        c.color = color;
        c.w = w;
        c.h = h;
        return c;
    }
    void led(const char* id, float x, float y, bool green, const juce::String& caption = {}, Side side = Side::Above)
    {
        // Lamps go to their own list, so a lamp may carry the same id as a button or toggle, as
        // seq_start and power do.
        out.leds.push_back({id, current, caption, x, y, green, side});
    }
    void jack(const char* id, const juce::String& label, Side side = Side::Above)
    {
        // Jacks are named here without coordinates. The id is turned into its index in the jack
        // table and the entry is filed under that index, so the order of jack() calls has no
        // effect on the result, and a second call for the same id replaces the first.
        const int j = jk700::find(id);
        jassert(j >= 0);
        jackArt[j] = {j, label, current, side};
    }
    void text(const juce::String& t, float x, float y, float size = 3.6f, bool bold = true,
              juce::Justification just = juce::Justification::centred)
    {
        out.captions.push_back({t, x, y, size, bold, just});
    }

    std::map<int, JackArt> jackArt;

private:
    // Appends an empty control and fills it in place, so the placing methods work on the stored
    // object itself. The module name is copied from the state left by the last module() call.
    Control& add(Kind k, const char* id, const juce::String& caption)
    {
        out.controls.emplace_back();
        Control& c = out.controls.back();
        c.kind = k;
        c.id = id;
        c.caption = caption;
        c.module = current;
        return c;
    }

    Layout& out;
    juce::String current;
};

// The order matters: the oscillator jack loop pairs entry w with the id endings sine, tri, saw and
// pulse, and the WAVE lever lists its legends in the same sequence.
const char* const kWaves[] = {"~sine", "~tri", "~saw", "~pulse"};

void sequencerCabinet(Builder& b)
{
    // Pulse shaper: a trigger-to-gate converter on the far left.
    b.module("pshaper", "PULSE SHAPER", 60, 30, 118, 292);
    b.led("pshaper", 91, 58, false, "PULSE");
    b.jack("ps1_out1", "OUT 1");
    b.jack("ps1_out2", "OUT 2");
    b.knob("pshaper_time", 91, 122, "KM", "TIME");
    b.knob("pshaper_thr", 91, 172, "KM", "THRESHOLD");
    b.jack("ps1_in", "IN");

    // Sequencer transport: four buttons with their lamps and control-pulse inputs.
    b.module("seqctl", "SEQUENCER CONTROL", 118, 30, 202, 140);
    // Centres 19.13 mm apart. Their middle is about 161, which is why the caption and the clock
    // lamp below are centred there.
    const float cx[4] = {132.4f, 151.53f, 170.66f, 189.79f};
    const char* names[4] = {"START", "CONT.", "STOP", "END"};
    // Each id is used twice, for the lamp above and for the button below it.
    const char* buttons[4] = {"seq_start", "seq_continue", "seq_stop", "seq_end"};
    for (int i = 0; i < 4; ++i)
    {
        b.led(buttons[i], cx[i], 54, false, names[i]);
        b.button(buttons[i], cx[i], 72, "square", i == 0 ? "orange" : "white", 16.5f, 12.0f);
    }
    b.text("CONTROL PULSE IN", 161, 91.5f, 3.2f);
    b.jack("seq_cp_start", "START");
    b.jack("seq_cp_continue", "CONT.");
    b.jack("seq_cp_stop", "STOP");
    b.jack("seq_cp_end", "END");
    b.jack("seq_startout", "START OUT");
    b.jack("seq_endout", "END OUT");
    b.led("seq_clock", 161, 128.5f, false, "CLOCK");

    b.module("clock", "CLOCK", 118, 140, 202, 292);
    b.knob("clk_rate", 146, 186, "KL", "RATE");
    b.toggle("clk_range", 187, 180, false, Side::Right, "RANGE", {"x10", "x1"});
    b.knob("clk_pw", 150, 226, "KM", "PULSE WIDTH");
    b.jack("clk_cv", "CV IN");
    b.jack("clk_ext", "EXT IN");
    b.jack("clk_out1", "OUT 1");
    b.jack("clk_out2", "OUT 2");

    // Twelve step columns, each 42.25 mm wide, centred between the step's input and gate jacks.
    b.module("rows", "", 202, 30, 224.875f, 292, false);
    // Shared by the row names and the step columns so that both stay level. The last height, 276,
    // serves the IN/GATE caption alone, since jacks get no coordinates here. rowY and rowName must
    // keep the same nine entries in the same order.
    const float rowY[] = {70, 102, 134, 166, 197, 219.5f, 236.5f, 253.5f, 276};
    const char* rowName[] = {"CH-A", "CH-B", "CH-C", "DIVIDE", "FINE", "HOLD", "STEP", "MANUAL", "IN/GATE"};
    for (int r = 0; r < 9; ++r)
        b.text(rowName[r], 213.4f, rowY[r], 3.0f);
    for (int n = 1; n <= 12; ++n)
    {
        // Step 1 is centred at 246 and spans 224.875 to 267.125, starting exactly where the
        // row-name strip ends. Step 12 is centred at 710.75 and ends at 731.875, just short of the
        // output modules at 734.
        const float c = 246.0f + 42.25f * static_cast<float>(n - 1);
        const juce::String s(n);
        b.module("step" + s, s, c - 21.125f, 30, c + 21.125f, 292);
        const juce::String p = "step" + s + "_";
        // The joined string is a temporary that lives until the end of the statement. That is long
        // enough, because the id is copied into the control during the call.
        b.knob((p + "a").toRawUTF8(), c, rowY[0], "KQ", "");
        b.knob((p + "b").toRawUTF8(), c, rowY[1], "KQ", "");
        b.knob((p + "c").toRawUTF8(), c, rowY[2], "KQ", "");
        // The reference is used right away to override a0 and a1, before the next knob grows the
        // list it points into.
        auto& div = b.knob((p + "div").toRawUTF8(), c, rowY[3], "KS", "", "detents");
        div.a0 = -120;
        div.a1 = 60;
        b.knob((p + "fine").toRawUTF8(), c, rowY[4], "KQ", "", "0-10");
        b.slide((p + "hold").toRawUTF8(), c, rowY[5], 10, false, Side::Above, "", {"N", "H"});
        // Lamp ids have no underscore, step1 rather than step1_something; ledRank() depends on the
        // number following the word directly.
        b.led(("step" + s).toRawUTF8(), c, rowY[6], false);
        b.button((p + "manual").toRawUTF8(), c, rowY[7], "round", "red", 8.5f, 8.5f);
        b.jack((p + "in").toRawUTF8(), "IN");
        b.jack((p + "gate").toRawUTF8(), "GATE");
    }

    b.module("parallel", "PARALLEL OUT", 734, 30, 845, 145);
    const char* ch[3] = {"a", "b", "c"};
    const float py[3] = {65, 96.5f, 128};
    for (int i = 0; i < 3; ++i)
    {
        const juce::String L = juce::String(ch[i]).toUpperCase();
        b.text(L, 741.5f, py[i], 5.0f);
        // No legends are passed, so the labels come from the parameter's choices in build().
        b.slide(("par_range_" + juce::String(ch[i])).toRawUTF8(), 764, py[i] + 1.5f, 14, false, Side::Above, "");
        b.jack(("par_" + juce::String(ch[i]) + "1").toRawUTF8(), L + "1");
        b.jack(("par_" + juce::String(ch[i]) + "2").toRawUTF8(), L + "2");
    }

    b.module("series", "SERIES OUT", 734, 145, 845, 292);
    b.knob("ser_steps", 760, 186, "KS", "STEPS", "detents");
    b.slide("ser_mode", 803, 186, 22, true, Side::Right, "MODE", {"A", "A-B", "A-B-C", "MAN"});
    const float sx[3] = {752, 770, 788};
    for (int i = 0; i < 3; ++i)
    {
        const juce::String L = juce::String(ch[i]).toUpperCase();
        b.led(("ser_" + juce::String(ch[i])).toRawUTF8(), sx[i], 218, false, L);
        b.button(("ser_manual_" + juce::String(ch[i])).toRawUTF8(), sx[i], 235, "round", "white", 10, 10);
    }
    b.text("MANUAL", 770, 245.5f, 2.8f);
    b.slide("ser_repeat", 822, 234, 10, true, Side::Right, "", {"STOP", "REP."});
    b.jack("ser_out1", "OUT 1");
    b.jack("ser_out2", "OUT 2");
}

void oscillators(Builder& b)
{
    for (int v = 1; v <= 3; ++v)
    {
        // Left edge of the column: 57, 122 and 187 for the three oscillators. The last one ends at
        // 252, where the noise and ring modulator boxes begin, and everything inside is placed
        // relative to B.
        const float B = 57.0f + 65.0f * static_cast<float>(v - 1);
        const juce::String n(v), p = "vco" + n + "_";
        b.module("vco" + n, "VCO-" + n, B, 336, B + 65, 622);
        b.text("OUT", B + 17, 377.5f, 3.0f);
        for (int w = 0; w < 4; ++w)
            b.jack((p + (w == 0 ? "sine" : w == 1 ? "tri" : w == 2 ? "saw" : "pulse")).toRawUTF8(), kWaves[w], Side::Left);
        b.lever((p + "wave").toRawUTF8(), B + 51.5f, 393, 423.9f, Side::Left, "WAVE",
                {kWaves[0], kWaves[1], kWaves[2], kWaves[3]});
        auto& range = b.knob((p + "range").toRawUTF8(), B + 17, 458, "KS", "RANGE", "detents");
        range.a0 = -100;
        range.a1 = 100;
        b.knob((p + "pw").toRawUTF8(), B + 48.5f, 458, "KM", "P.W.");
        b.knob((p + "pitch").toRawUTF8(), B + 36.5f, 497, "KP", "PITCH", "-5-+5");
        // Shares its centre with the pitch knob: a 9.5 mm knob on top of a 25 mm one. Moving one
        // means moving the other.
        b.knob((p + "fine").toRawUTF8(), B + 36.5f, 497, "KF", "", "");
        b.toggle((p + "keycv").toRawUTF8(), B + 10, 530, false, Side::Right, "KEY CV");
        // The first oscillator has a pulse-width slider and two modulation sliders and no sync;
        // the other two have three modulation sliders plus a sync switch and jack.
        if (v == 1)
        {
            b.vslider("vco1_pwm", B + 12, 550, 578, "PWM");
            b.vslider("vco1_mod1", B + 32, 550, 578, "LFO-1");
            b.vslider("vco1_mod2", B + 52, 550, 578, "EXT");
            b.toggle("vco1_att1", B + 32, 593, false, Side::Right, "");
            b.toggle("vco1_att2", B + 52, 593, false, Side::Right, "");
            b.jack("vco1_pwm", "PWM IN", Side::Below);
            b.jack("vco1_ext", "EXT IN", Side::Below);
        }
        else
        {
            b.toggle((p + "syncmode").toRawUTF8(), B + 48, 530, true, Side::Above, "SYNC", {"S", "W"});
            // The middle source differs between the two: ADSR-1 for VCO-2 and S/H for VCO-3.
            const char* mods[3] = {"LFO-1", v == 2 ? "ADSR-1" : "S/H", "EXT"};
            // Gives offsets 12, 32 and 52, the same columns VCO-1 uses, so the sliders line up
            // across all three modules.
            for (int m = 0; m < 3; ++m)
                b.vslider((p + "mod" + juce::String(m + 1)).toRawUTF8(), B + 12 + 20.0f * m, 550, 578, mods[m]);
            for (int m = 0; m < 3; ++m)
                b.toggle((p + "att" + juce::String(m + 1)).toRawUTF8(), B + 12 + 20.0f * m, 593, false, Side::Right, "");
            b.jack((p + "sync").toRawUTF8(), "SYNC");
            b.jack((p + "ext").toRawUTF8(), "EXT IN", Side::Below);
        }
    }

    b.module("noise", "NOISE", 252, 336, 318, 440);
    b.jack("noise_white", "WHITE", Side::Left);
    b.jack("noise_pink", "PINK", Side::Left);

    b.module("ringmod", "RING MOD", 252, 440, 318, 622);
    b.led("rm_sig", 272, 471.5f, false, "LEVEL");
    b.jack("rm_out", "OUT");
    b.lever("rm_x", 266, 504, 564, Side::Right, "X", {"VCO1", "VCO2", "VCO3", "EXT"});
    b.lever("rm_y", 296, 504, 564, Side::Right, "Y", {"VCO1", "VCO2", "NOISE", "EXT"});
    b.jack("rm_x", "X IN", Side::Below);
    b.jack("rm_y", "Y IN", Side::Below);
}

void filtersAndAmps(Builder& b)
{
    for (int f = 1; f <= 2; ++f)
    {
        // The boxes step by 100 mm but their contents by 98, so the two offsets are kept apart.
        // The first input slider, for example, moves from 331 to 429 while the box edge moves from
        // 318 to 418.
        const float B = f == 1 ? 318.0f : 418.0f;
        const float S = f == 1 ? 0.0f : 98.0f; // the second filter's jacks sit 98 mm to the right
        const juce::String n(f), p = "vcf" + n + "_";
        b.module("vcf" + n, "VCF-" + n, B, 336, B + (f == 1 ? 100.0f : 99.0f), 622);
        const char* ins[5] = {"VCO1", "VCO2", "VCO3", f == 1 ? "NOISE" : "R.MOD", "EXT"};
        b.text("INPUT LEVEL", 357 + S, 361, 3.0f);
        for (int i = 0; i < 5; ++i)
            b.vslider((p + "lvl" + juce::String(i + 1)).toRawUTF8(), 331 + S + 13.0f * i, 380, 418, ins[i]);
        b.jack((p + "in").toRawUTF8(), "IN");
        b.jack((p + "out").toRawUTF8(), "OUT");
        b.vslider((p + "cutoff").toRawUTF8(), 367 + S, 448, 504, "CUTOFF");
        b.vslider((p + "res").toRawUTF8(), 347 + S, 448, 504, "RES.");
        b.led((p + "over").toRawUTF8(), 404.5f + S, 472, false, "OVER", Side::Left);
        b.led((p + "sig").toRawUTF8(), 404.5f + S, 484, true, "SIG", Side::Left);
        // The filters differ here: the first has a resonance control jack, the second a mode
        // switch. The switch position is absolute, without S, because it exists once.
        if (f == 1)
            b.jack("vcf1_rescv", "RES CV");
        else
            b.slide("vcf2_mode", 429.5f, 495, 13, true, Side::Left, "MODE");
        const char* mods[4] = {"KEY", "ADSR", "LFO-1", "EXT"};
        b.text("MODULATION", 365 + S, 531, 3.0f);
        for (int m = 0; m < 4; ++m)
            b.vslider((p + "mod" + juce::String(m + 1)).toRawUTF8(), 338 + S + 15.0f * m, 548, 580, mods[m]);
        b.toggle((p + "adsr").toRawUTF8(), 353 + S, 597, true, Side::Above, "", {"1", "2"});
        b.jack((p + "cv").toRawUTF8(), "CV IN", Side::Below);
    }

    for (int a = 1; a <= 2; ++a)
    {
        // Columns start at 517 and 582 and end at 647, so they fill the gap between the second
        // filter and the reverb.
        const float B = 517.0f + 65.0f * static_cast<float>(a - 1);
        const juce::String n(a), p = "vca" + n + "_";
        b.module("vca" + n, "VCA-" + n, B, 336, B + 65, 622);
        const char* ins[3] = {"VCF1", "VCF2", "EXT"};
        b.text("INPUT", B + 21, 361, 3.0f);
        for (int i = 0; i < 3; ++i)
            b.vslider((p + "lvl" + juce::String(i + 1)).toRawUTF8(), B + 9 + 12.0f * i, 380, 418, ins[i]);
        b.jack((p + "in").toRawUTF8(), "IN");
        b.jack((p + "out").toRawUTF8(), "OUT");
        b.knob((p + "gain").toRawUTF8(), B + 20, 456, "KM", "GAIN");
        b.led((p + "over").toRawUTF8(), B + 46, 472, false, "OVER", Side::Right);
        b.led((p + "sig").toRawUTF8(), B + 46, 484, true, "SIG", Side::Right);
        b.toggle((p + "exp").toRawUTF8(), B + 20, 493, true, Side::Above, "", {"LIN", "EXP"});
        b.toggle((p + "adsr").toRawUTF8(), B + 20, 517, true, Side::Above, "ADSR", {"1", "2"});
        b.text("MODULATION", B + 29, 531, 3.0f);
        b.vslider((p + "mod1").toRawUTF8(), B + 20, 548, 580, "ADSR");
        b.vslider((p + "mod2").toRawUTF8(), B + 38.5f, 548, 580, "EXT");
        b.jack((p + "cv").toRawUTF8(), "CV IN", Side::Below);
    }
}

void effectsAndOutput(Builder& b)
{
    b.module("reverb", "REVERB", 647, 336, 708, 548);
    const char* rin[3] = {"VCA1", "VCA2", "EXT"};
    for (int i = 0; i < 3; ++i)
        b.vslider(("rev_lvl" + juce::String(i + 1)).toRawUTF8(), 656 + 12.5f * i, 380, 428, rin[i]);
    b.jack("rev_in", "IN");
    b.jack("rev_out", "OUT");

    b.module("pan", "PAN", 708, 336, 765, 548);
    const float px[3] = {717.3f, 733.2f, 749.6f};
    const char* pin[3] = {"VCA1", "VCA2", "REV."};
    for (int i = 0; i < 3; ++i)
        b.vslider(("pan_lvl" + juce::String(i + 1)).toRawUTF8(), px[i], 406, 444, "");
    // Three stacked rows at 470, 485 and 500. Row i belongs to the level slider with the same
    // number above; the captions are empty because the shared LEVEL and PAN texts label the
    // groups.
    for (int i = 0; i < 3; ++i)
        b.hslider(("pan_pos" + juce::String(i + 1)).toRawUTF8(), 714.5f, 751.9f, 470 + 15.0f * i, "");
    b.jack("pan_in1", pin[0]);
    b.jack("pan_in2", pin[1]);
    b.jack("pan_in3", pin[2]);
    b.text("LEVEL", 736.5f, 401.0f - 0.5f, 2.8f);
    b.text("PAN", 736.5f, 456.5f, 3.0f);

    b.module("phaser", "PHASER", 765, 336, 845, 548);
    b.vslider("ps_lvl1", 782.9f, 406, 444, "");
    b.vslider("ps_lvl2", 798.5f, 406, 444, "");
    b.vslider("ps_res", 822.5f, 393, 440, "RES.");
    b.jack("ps_in1", "IN 1");
    b.jack("ps_in2", "IN 2");
    b.knob("ps_speed", 784, 473, "KM", "SPEED");
    b.knob("ps_int", 784, 514, "KM", "INTENS.");
    b.slide("ps_auto", 811, 504, 10, true, Side::Right, "", {"AUTO", "EXT"});
    b.jack("ps_out", "OUT");
    b.jack("ps_ext", "EXT CV");

    // One wide box running beneath reverb, pan and phaser: it starts at 548, where those three
    // end, and spans their combined width from 647 to 845.
    b.module("output", "OUTPUT", 647, 548, 845, 622);
    b.jack("out_l", "OUT L", Side::Left);
    b.jack("out_r", "OUT R", Side::Left);
    b.knob("monitor", 741, 584, "KM", "MONITOR");
}

void lowerRow(Builder& b)
{
    b.module("power", "POWER", 57, 632, 125, 772);
    b.toggle("power", 78, 668, false, Side::Right, "", {"ON", "OFF"});
    b.led("power", 106, 668, false, "");

    b.module("interface", "INTERFACE", 125, 632, 190, 772);
    b.text("V.PROC", 140.7f, 651, 3.0f);
    b.vslider("vp_level", 140.7f, 664, 724, "");
    b.jack("vp_pos", "OUT +");
    b.jack("vp_neg", "OUT -");
    b.slide("extctl", 170, 656, 10, false, Side::Left, "", {"CON.", "OFF"});
    b.text("EXT CTRL", 170, 648.5f, 3.0f);
    b.jack("kb_cvout", "KEY CV");
    b.jack("kb_gateout", "GATE");

    for (int l = 1; l <= 2; ++l)
    {
        // Left edges are 190 and 255; the second box ends at 320, where S/H begins.
        const float B = 190.0f + 65.0f * static_cast<float>(l - 1);
        const juce::String n(l), p = "lfo" + n + "_";
        b.module("lfo" + n, "LFO-" + n, B, 632, B + 65, 772);
        b.knob((p + "freq").toRawUTF8(), B + 18, 669, "KM", "FREQ");
        if (l == 1)
            b.knob("lfo1_delay", B + 46, 700, "KM", "DELAY");
        else
            b.knob("lfo2_pw", B + 46, 700, "KM", "P.W.");
        b.jack((p + "out").toRawUTF8(), "OUT");
        b.jack((p + "cv").toRawUTF8(), "CV IN");
        b.led(("lfo" + n).toRawUTF8(), B + 58, 664, false, "");
        // The legends are written out because they run opposite to kWaves, with square or pulse
        // first and sine last. The first one also differs between the two oscillators.
        b.slide((p + "wave").toRawUTF8(), B + 53, 748, 19, true, Side::Left, "",
                {l == 1 ? "~square" : "~pulse", "~saw", "~tri", "~sine"});
        b.toggle((p + "keytrig").toRawUTF8(), B + 15, 750, false, Side::Right, "KEY TRIG", {"ON", "OFF"});
    }

    b.module("sh", "S/H", 320, 632, 385, 772);
    b.slide("sh_mode", 334, 663, 15, true, Side::Right, "", {"LFO1", "NOISE", "EXT"});
    b.knob("sh_rate", 352.5f, 717, "KM", "CLOCK");
    b.slide("sh_clock", 367, 748, 10, true, Side::Right, "", {"EXT", "INT"});
    b.jack("sh_out", "OUT");
    b.jack("sh_in", "IN");
    b.jack("sh_clkout", "CLK OUT");
    b.jack("sh_clkin", "CLK IN");

    // The first of three strips stacked in the same 385 to 515 column, meeting at 688 and 726.
    // Changing one height means moving its neighbour's edge as well.
    b.module("amp", "AMPLIFIER", 385, 632, 515, 688, false);
    b.hslider("amp_gain", 411, 453, 670, "GAIN");
    b.slide("amp_range", 480, 669, 13, true, Side::Left, "");
    b.jack("amp_in", "IN");
    b.jack("amp_out", "OUT");
    b.module("ef", "ENV. FOLLOWER", 385, 688, 515, 726, false);
    b.led("ef", 448, 712, false, "");
    b.jack("ef_in", "IN");
    b.jack("ef_out", "OUT");
    b.module("integrator", "INTEGRATOR", 385, 726, 515, 772, false);
    b.hslider("int_lag", 414, 478, 752, "LAG");
    b.jack("int_in", "IN");
    b.jack("int_out", "OUT");

    for (int e = 1; e <= 2; ++e)
    {
        // The two boxes are not equally high, 72 mm and 68 mm, so the slider tops are set
        // separately: 25 mm below the first box's top and 23 mm below the second's.
        const float T = e == 1 ? 632.0f : 704.0f;
        const float Y0 = e == 1 ? 657.0f : 727.0f;
        const juce::String n(e), p = "adsr" + n + "_";
        b.module("adsr" + n, "ADSR-" + n, 515, T, 647, e == 1 ? 704.0f : 772.0f);
        const char* st[4] = {"A", "D", "S", "R"};
        // The printed letter doubles as the id ending once lower-cased, so A in the first envelope
        // gives adsr1_a.
        for (int i = 0; i < 4; ++i)
            b.vslider((p + juce::String(st[i]).toLowerCase()).toRawUTF8(), 552 + 16.0f * i, Y0, Y0 + 30, st[i]);
        b.toggle((p + "mode").toRawUTF8(), 529.5f, Y0 + 2, false, Side::Right, "", {"G+T", "GATE", "EXT"});
        b.toggle((p + "time").toRawUTF8(), 632, Y0 + 2, false, Side::Right, "", {"x1", "x.1"});
        b.jack((p + "gate").toRawUTF8(), "GATE", Side::Below);
        b.jack((p + "out").toRawUTF8(), "OUT", Side::Below);
        if (e == 1)
            b.button("adsr_manual", 615, 690, "round", "white", 10, 10);
    }

    b.module("mixer", "MIXER", 647, 632, 715, 772);
    const float mx[3] = {661.9f, 679.6f, 697.1f};
    for (int i = 0; i < 3; ++i)
        b.vslider(("mix_lvl" + juce::String(i + 1)).toRawUTF8(), mx[i], 681, 711, "");
    b.jack("mix_in1", "IN 1");
    b.jack("mix_in2", "IN 2");
    b.jack("mix_in3", "IN 3");
    b.jack("mix_inv", "INV", Side::Left);
    b.jack("mix_out", "OUT", Side::Left);

    b.module("mult", "MULTIPLE", 715, 632, 770, 772);
    // Two groups of five, with ids from mult1_1 to mult2_5; the printed number restarts at 1 in
    // each group.
    for (int m = 1; m <= 2; ++m)
        for (int i = 1; i <= 5; ++i)
            b.jack(("mult" + juce::String(m) + "_" + juce::String(i)).toRawUTF8(), juce::String(i), Side::Left);

    b.module("stdosc", "STANDARD OSC", 770, 632, 845, 772);
    auto& freq = b.knob("std_freq", 789, 674, "KS", "FREQ", "detents");
    freq.a0 = -110;
    freq.a1 = 110;
    b.knob("std_level", 826, 674, "KM", "LEVEL");
    b.slide("std_dest", 807.5f, 722, 16, false, Side::Above, "OUTPUT");
}

// Takes the Layout as well as the Builder because the panel rectangle and the keys are written
// directly, not through a Builder method.
void keyboard(Builder& b, Layout& l)
{
    // Position and size, not corners: it reaches from 22 to 190 and from 848 to 1070, leaving a
    // margin on all sides of the module box declared next.
    l.kbPanel = {22, 848, 168, 222};
    b.module("keyboard", "KEYBOARD CONTROLLER", 26, 850, 186, 1066);
    b.knob("kb_pitch", 50, 892, "KM", "PITCH");
    b.knob("kb_porta", 88, 892, "KM", "PORTAMENTO");
    b.toggle("kb_portaon", 117, 892, false, Side::Right, "", {"OFF", "ON"});
    b.slide("kb_bendrange", 152, 900, 22, true, Side::Right, "BEND RANGE");
    // Sets the extra field through the returned reference within the same statement, before
    // another control can be added.
    b.hslider("kb_bender", 48, 160, 968, "BENDER").detent = true;
    b.jack("kb_cv1", "CV 1");
    b.jack("kb_cv2", "CV 2");
    b.jack("kb_gate", "GATE");
    b.jack("kb_trig", "TRIG");
    b.jack("kb_bend", "BEND");
    b.jack("kb_vel", "VELOCITY");
    b.jack("kb_mod", "MOD");
    b.jack("kb_at", "AFTER T.");

    // 61 keys from C2, 36 white keys sharing the 670 mm equally; black keys sit off-centre over
    // the gaps as on a real keyboard.
    const float W = (l.keyX1 - l.keyX0) / 36.0f;
    // With W at 670 / 36, about 18.6 mm, a black key comes out about 10.8 mm wide.
    const float bw = 0.58f * W;
    // Sideways shift of each black key as a fraction of W, indexed by semitone above C. Negative
    // moves left: C sharp goes about 2.6 mm left and D sharp the same distance right, while G
    // sharp stays centred.
    const float shift[12] = {0, -0.14f, 0, 0.14f, 0, 0, -0.18f, 0, 0, 0, 0.18f, 0};
    const bool blackAt[12] = {false, true, false, true, false, false, true, false, true, false, true, false};
    // Counts the white keys placed so far. That makes it both the slot of the next white key and
    // the boundary on which a black key is centred.
    int white = 0;
    // Five octaves of seven white keys plus the closing C make 36, so the last white key ends at
    // keyX1.
    for (int i = 0; i < 61; ++i)
    {
        const int n = i % 12;
        if (!blackAt[n])
        {
            const float x0 = l.keyX0 + W * static_cast<float>(white);
            l.keys.push_back({i, false, x0, x0 + W});
            ++white;
        }
        else
        {
            // For key 1, white is 1, so the boundary lies 18.6 mm in. The shift brings the centre
            // to about 16.0, and the key covers roughly 10.6 to 21.4 mm from keyX0.
            const float centre = l.keyX0 + W * static_cast<float>(white) + shift[n] * W;
            l.keys.push_back({i, true, centre - bw * 0.5f, centre + bw * 0.5f});
        }
    }
}

// Position of an id in the description's lists: controls follow the parameter table, except that
// the sequencer knobs run channel by channel (all A knobs, then all B knobs, ...); buttons and
// lamps follow the console from left to right, module by module.
int fileRank(const Control& c)
{
    // Ranks are compared between controls of the same kind, so these button numbers may overlap
    // those of knobs. The named buttons take 0 to 4, the step buttons 11 to 22 and the series
    // buttons 30 to 32.
    if (c.kind == Kind::Button)
    {
        static const juce::StringArray first{"adsr_manual", "seq_start", "seq_continue", "seq_stop", "seq_end"};
        if (first.contains(c.id))
            return first.indexOf(c.id);
        // getIntValue() reads the leading digits and stops at the underscore, so step12_manual
        // gives 12 and ranks 22.
        if (c.id.startsWith("step"))
            return 10 + c.id.fromFirstOccurrenceOf("step", false, false).getIntValue();
        // The last letter picks the place: ser_manual_a gives 30 and ser_manual_c gives 32.
        return 30 + (c.id.getLastCharacter() - 'a');
    }
    if (c.kind == Kind::Knob && c.id.startsWith("step"))
    {
        static const juce::StringArray channel{"a", "b", "c", "div", "fine"};
        const int n = c.id.fromFirstOccurrenceOf("step", false, false).getIntValue();
        // Groups by channel first and step second: step1_a is 28, step3_div is 28 + 36 + 2 = 66
        // and step12_fine is 87. Other knobs rank by parameter number on the same scale, so this
        // block from 28 to 87 interleaves with those numbers.
        return 28 + 12 * channel.indexOf(c.id.fromFirstOccurrenceOf("_", false, false)) + (n - 1);
    }
    return c.param;
}

int ledRank(const Led& led)
{
    // Positions 0 to 18. Step lamps start at 21, so the list has room for two more names before
    // the ranks would collide.
    static const juce::StringArray order{"rm_sig", "vcf1_over", "vcf1_sig", "vcf2_over", "vcf2_sig", "vca1_over",
                                         "vca1_sig", "vca2_over", "vca2_sig", "lfo1", "lfo2", "ef", "power",
                                         "pshaper", "seq_start", "seq_continue", "seq_stop", "seq_end",
                                         "seq_clock"};
    if (order.contains(led.id))
        return order.indexOf(led.id);
    if (led.id.startsWith("step"))
        return 20 + led.id.substring(4).getIntValue();
    // The series lamps end in a, b or c and so rank 40 to 42, after the last step lamp at 32.
    return 40 + (led.id.getLastCharacter() - 'a');
}

void sortToFileOrder(Layout& l)
{
    // Kind is compared first, by its enum value, so reordering the enum would reorder the whole
    // list. Being stable, the sort keeps controls with equal ranks in the order they were placed.
    std::stable_sort(l.controls.begin(), l.controls.end(), [](const Control& a, const Control& b) {
        if (a.kind != b.kind)
            return static_cast<int>(a.kind) < static_cast<int>(b.kind);
        return fileRank(a) < fileRank(b);
    });
    std::stable_sort(l.leds.begin(), l.leds.end(),
                     [](const Led& a, const Led& b) { return ledRank(a) < ledRank(b); });
}

Layout build()
{
    Layout l;
    Builder b(l);
    l.cabinets = {{"seq", {10, 8, 880, 300}},
                  {"console", {10, 318, 880, 470}},
                  {"keyboard", {4, 806, 892, 280}},
                  {"tray", {28, 788, 844, 16}}};
    // Modules and captions are not sorted later, so they keep the order of these calls; controls
    // and lamps are reordered at the end.
    sequencerCabinet(b);
    oscillators(b);
    filtersAndAmps(b);
    effectsAndOutput(b);
    lowerRow(b);
    keyboard(b, l);
    l.meters = {{"vu_l", 688.5f, 580, 40, 26}, {"vu_r", 794, 580, 40, 26}};
    l.views = {{"sequencer", 0, 0, 900, 520}, {"console", 0, 332, 900, 872},
               {"keyboard", 0, 560, 900, 1090}, {"all", 0, 0, 900, 1090}};

    for (int j = 0; j < jk700::kNumJacks; ++j)
    {
        // Checks in debug builds that every jack in the table was given a label. The operator[]
        // below would otherwise insert a default entry for a missing index, and the list would
        // still get its full length.
        jassert(b.jackArt.count(j) == 1);
        l.jacks.push_back(b.jackArt[j]);
    }

    // Step counts, defaults and position labels come from the parameter table.
    for (auto& c : l.controls)
    {
        c.param = findPanelParam700(c.id.toRawUTF8());
        // A control with no matching parameter keeps the fields it was placed with, and fileRank()
        // would then see a negative number unless its kind or id is ranked by name.
        if (c.param < 0)
            continue;
        const auto& p = panelParam700(c.param);
        // Anything below 1 is stored as 0, which also turns off the label filling below.
        c.steps = p.steps < 1 ? 0 : p.steps;
        c.def = p.def;
        // Legends given at placement win over the table. Sliders are left out even when their
        // parameter has steps.
        if (c.legends.isEmpty() && c.kind != Kind::Slider && c.steps > 0)
            for (auto label : panelChoices700(c.param))
            {
                // Panel print is capitals, except the multiplier sign.
                label = label.toUpperCase().replace("KHZ", "K");
                // Upper-casing has just turned x10 into X10, so the small multiplier sign is put
                // back.
                if (label.startsWith("X"))
                    label = "x" + label.substring(1);
                c.legends.add(label);
            }
    }
    // Has to follow the loop above, because fileRank() falls back on c.param.
    sortToFileOrder(l);
    return l;
}
} // namespace

// Built on the first call and shared from then on; the language guarantees that a local static is
// initialised once even if threads race. It lasts until the program exits, so pointers that find()
// and ofKind() take from it stay valid until then.
const Layout& layout700()
{
    static const Layout l = build();
    return l;
}

// Searches in list order for an exact id and returns a pointer into this Layout, or nullptr when
// nothing matches, so callers must check it.
const Control* Layout::find(const juce::String& id) const
{
    for (const auto& c : controls)
        if (c.id == id)
            return &c;
    return nullptr;
}

// Keeps the order of controls, which for the built table is the sorted order, and is empty when
// the kind doesn't occur. The pointers refer to this Layout's own list and must not outlive it.
std::vector<const Control*> Layout::ofKind(Kind k) const
{
    std::vector<const Control*> v;
    for (const auto& c : controls)
        if (c.kind == k)
            v.push_back(&c);
    return v;
}
} // namespace art700
