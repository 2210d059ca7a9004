// The whole panel as the musician first sees it: the photograph with every control's sprite at
// its parameter's default, drawn through Assets700 from the generated files exactly as the panel
// view draws them, plus a few patch cables.
#include "Preview.h"

#include "panel/Assets700.h"
#include "state/CableColours700.h"
#include "state/Params700.h"

#include <cmath>
#include <map>

namespace art700
{
namespace
{
// Resource names map to the files beside the description: "knob_KF_png" is "knob_KF.png".
Assets700::Lookup filesIn(const juce::File& dir)
{
    // The lambda keeps its own copy of dir, so the lookup stays usable after filesIn has returned.
    return [dir](const char* name) -> std::pair<const void*, int> {
        // Keys are full paths, so two resource directories never share an entry. Insertions leave
        // the other nodes of a std::map in place, so pointers handed out earlier stay valid. A
        // file loaded once is not read again, even if it changes on disk; a failed load is not
        // remembered and is tried again.
        static std::map<juce::String, juce::MemoryBlock> loaded; // kept for the life of the process
        const juce::String n(name);
        const juce::String file = n.upToLastOccurrenceOf("_", false, false) + "." + n.fromLastOccurrenceOf("_", false, false);
        const auto key = dir.getChildFile(file).getFullPathName();
        auto it = loaded.find(key);
        if (it == loaded.end())
        {
            juce::MemoryBlock data;
            if (!dir.getChildFile(file).loadFileAsData(data))
                return {nullptr, 0};
            it = loaded.emplace(key, std::move(data)).first;
        }
        return {it->second.getData(), static_cast<int>(it->second.getSize())};
    };
}

// A missing property reads as a void var, which converts to 0, so an absent key gives 0 rather
// than an error.
float num(const juce::var& rec, const char* key)
{
    return static_cast<float>(static_cast<double>(rec[key]));
}

// Returns the parameter's default in its own units: a 0 to 1 position for continuous controls, a
// step or position index for the others. An id that is not in the table gives 0.
float defaultOf(const juce::String& id)
{
    const int p = findPanelParam700(id.toRawUTF8());
    return p < 0 ? 0.0f : panelParam700(p).def;
}

void drawControls(juce::Graphics& g, const Assets700& a)
{
    const juce::var& l = a.layout;
    const auto P = [&a](float x, float y, float z) { return a.panelToView(x, y, z); };
    if (const auto* knobs = l["knobs"].getArray())
    {
        // Fine knobs stand on their pitch knobs, so they go last.
        for (int pass = 0; pass < 2; ++pass)
            for (const auto& k : *knobs)
            {
                // Pass 0 draws every size but KF and pass 1 draws only KF. A size without a loaded
                // sheet is skipped.
                const juce::String size = k["size"];
                const bool fine = size == "KF";
                if (fine != (pass == 1))
                    continue;
                const auto it = a.knobs.find(size);
                if (it == a.knobs.end())
                    continue;
                const float v = defaultOf(k["id"]);
                const int steps = static_cast<int>(k["steps"]);
                // A continuous knob uses its default directly as the fraction of travel. A stepped
                // one divides the index by the last index: default 2 of 5 steps gives 2 / 4 = 0.5.
                const float t = steps < 1 ? v : juce::jlimit(0.0f, 1.0f, v / static_cast<float>(steps - 1));
                // Fine knobs ignore a0, a1 and steps and sweep from -150 to 150 degrees: a default
                // of 0.5 gives 0, straight up.
                const float angle = fine ? v * 300.0f - 150.0f : num(k, "a0") + (num(k, "a1") - num(k, "a0")) * t;
                const int frames = it->second.frames;
                // The remainder of a negative number is negative in C++, so frames is added before
                // the second modulo. With 128 frames, -150 degrees rounds to -53, which wraps to
                // frame 75, about 211 degrees clockwise.
                const int frame = ((juce::roundToInt(static_cast<float>(frames) * angle / 360.0f) % frames) + frames) % frames;
                // The lift of 7.2 puts a fine knob on top of the knob beneath it instead of on the
                // panel surface.
                Assets700::draw(g, it->second, P(num(k, "x"), num(k, "y"), fine ? 7.2f : 0.0f), frame, 1.0f, 1.0f);
            }
    }
    if (const auto* sliders = l["sliders"].getArray())
        for (const auto& s : *sliders)
        {
            const float t = defaultOf(s["id"]);
            // A horizontal fader runs from x0 to x1. A vertical one starts at y1, because y grows
            // downwards and zero belongs at the bottom: with y0 = 100 and y1 = 160, a default of
            // 0.25 lands at 145.
            if (static_cast<bool>(s["horiz"]))
                Assets700::draw(g, a.faderH, P(num(s, "x0") + (num(s, "x1") - num(s, "x0")) * t, num(s, "y"), 0), 0, 1, 1);
            else
                Assets700::draw(g, a.faderV, P(num(s, "x"), num(s, "y1") - (num(s, "y1") - num(s, "y0")) * t, 0), 0, 1, 1);
        }
    if (const auto* switches = l["switches"].getArray())
        for (const auto& s : *switches)
        {
            const int n = static_cast<int>(s["positions"]);
            // The inner jmax keeps the upper limit from going below zero when positions is 0 or
            // absent.
            const int k = juce::jlimit(0, juce::jmax(0, n - 1), juce::roundToInt(defaultOf(s["id"])));
            // The nub's centre travels 4 mm less than the slot is long, half of that at each end.
            // A 12 mm slot gives 8 mm, so three positions sit at -4, 0 and +4 from the centre.
            const float travel = num(s, "length") - 4.0f;
            const float f = n <= 1 ? 0.0f : static_cast<float>(k) / static_cast<float>(n - 1);
            if (s["orient"].toString() == "v")
                Assets700::draw(g, a.nubV, P(num(s, "x"), num(s, "y") - travel / 2 + f * travel, 0), 0, 1, 1);
            else
                Assets700::draw(g, a.nubH, P(num(s, "x") - travel / 2 + f * travel, num(s, "y"), 0), 0, 1, 1);
        }
    if (const auto* levers = l["levers"].getArray())
        for (const auto& s : *levers)
        {
            const int n = static_cast<int>(s["positions"]);
            const int k = juce::jlimit(0, juce::jmax(0, n - 1), juce::roundToInt(defaultOf(s["id"])));
            // Detents are evenly spaced from y0, the first position, to y1, the last: 50 to 80
            // with four positions puts index 1 at 60. The jmax avoids dividing by zero for a
            // single position.
            const float y = num(s, "y0") + static_cast<float>(k) * (num(s, "y1") - num(s, "y0")) / static_cast<float>(juce::jmax(1, n - 1));
            Assets700::draw(g, a.lever, P(num(s, "x"), y, 0), 0, 1, 1);
        }
    if (const auto* toggles = l["toggles"].getArray())
        for (const auto& s : *toggles)
        {
            const int k = juce::roundToInt(defaultOf(s["id"]));
            // Three positions are tested first, so lpos matters only for the other toggles. There
            // index 0 is up or left, and any other index is down or right.
            const Sprite700* bat = &a.batMid;
            if (static_cast<int>(s["positions"]) == 3)
                bat = k == 0 ? &a.batUp : k == 2 ? &a.batDown : &a.batMid;
            else if (s["lpos"].toString() == "horizontal")
                bat = k == 0 ? &a.batLeft : &a.batRight;
            else
                bat = k == 0 ? &a.batUp : &a.batDown;
            Assets700::draw(g, *bat, P(num(s, "x"), num(s, "y"), 0), 0, 1, 1);
        }
}

// A few cables hanging between plugged jacks: shadow, plugs, then the cable bodies.
void drawCables(juce::Graphics& g, const Assets700& a)
{
    const juce::var jacks = a.layout["jacks"];
    // Finds a jack's panel position by id; an unknown id gives the panel origin.
    const auto at = [&](const char* id) {
        if (const auto* arr = jacks.getArray())
            for (const auto& j : *arr)
                if (j["id"].toString() == id)
                    return juce::Point<float>(num(j, "x"), num(j, "y"));
        return juce::Point<float>();
    };
    const struct { const char* from; const char* to; const char* colour; } cables[] = {
        {"vco1_saw", "vcf2_in", "red"}, {"lfo1_out", "vcf1_cv", "yellow"}, {"kb_cv1", "vco2_ext", "blue"},
        {"seq_startout", "ps1_in", "green"}, {"noise_white", "vca2_in", "white"}, {"adsr2_out", "mix_in1", "black"}};
    // The photograph is drawn at half size, so pxmm is halved too and stroke widths below can be
    // given in millimetres.
    const float s = a.pxmm * 0.5f;
    std::vector<juce::Path> paths;
    for (const auto& c : cables)
    {
        const auto p0 = at(c.from), p1 = at(c.to);
        const auto t0 = a.panelToView(p0.x, p0.y, a.topZ), t1 = a.panelToView(p1.x, p1.y, a.topZ);
        // Longer cables hang lower: ends 200 apart give 40 + 50 = 90. Both control points drop by
        // that much, so between level ends the curve itself dips three quarters of it, 67.5.
        const float sag = 40.0f + 0.25f * t0.getDistanceFrom(t1);
        juce::Path path;
        path.startNewSubPath(t0);
        path.cubicTo(t0 + juce::Point<float>(0, sag), t1 + juce::Point<float>(0, sag), t1);
        paths.push_back(path);
        // The shadows are stroked in this first loop, so none of them falls over a plug or a cable
        // drawn later.
        g.setColour(juce::Colour(0x50000000));
        g.strokePath(path, juce::PathStrokeType(2.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     juce::AffineTransform::translation(6, 10));
    }
    for (const auto& c : cables)
        for (const auto& id : {c.from, c.to})
        {
            const auto p = at(id);
            // Plugs are placed at panel height 0, while the cable ends were projected at topZ,
            // where the cable leaves the plug. The at() call throws if a cable colour has no plug
            // sprite.
            Assets700::draw(g, a.plugs.at(c.colour), a.panelToView(p.x, p.y, 0), 0, 1, 1);
        }
    for (size_t i = 0; i < paths.size(); ++i)
    {
        // paths was filled in the order of cables, so one index serves both. Each body is three
        // strokes: a dark one 2.6 wide, the base colour at 1.8, which leaves a rim of 0.4 on each
        // side, and a thin highlight shifted up and left.
        const auto base = juce::Colour(cable700::colourNamed(cables[i].colour).rope);
        g.setColour(base.darker(0.5f));
        g.strokePath(paths[i], juce::PathStrokeType(2.6f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(base);
        g.strokePath(paths[i], juce::PathStrokeType(1.8f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
        g.setColour(base.brighter(0.6f).withAlpha(0.7f));
        g.strokePath(paths[i], juce::PathStrokeType(0.5f * s, juce::PathStrokeType::curved, juce::PathStrokeType::rounded),
                     juce::AffineTransform::translation(-0.5f * s, -0.5f * s));
    }
}
} // namespace

juce::Image renderPreview(const juce::File& resourceDir, float scale)
{
    const Assets700 assets(filesIn(resourceDir));
    const int w = juce::roundToInt(static_cast<float>(assets.width) * 0.5f * scale);
    const int h = juce::roundToInt(static_cast<float>(assets.height) * 0.5f * scale);
    juce::Image out(juce::Image::RGB, w, h, true);
    juce::Graphics g(out);
    // Set before any drawing, so everything after it works in view coordinates whatever the scale.
    // At scale 2 this cancels the background's factor of 0.5 and the photograph is drawn pixel for
    // pixel.
    g.addTransform(juce::AffineTransform::scale(scale));
    g.setImageResamplingQuality(juce::Graphics::mediumResamplingQuality);
    if (assets.background.isValid())
        g.drawImageTransformed(assets.background, juce::AffineTransform::scale(0.5f));
    else
        g.fillAll(juce::Colour(0xff0e0e0f));
    drawControls(g, assets);
    drawCables(g, assets);
    return out;
}
} // namespace art700
