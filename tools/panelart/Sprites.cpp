// Every sprite image: the knob sheets (128 frames turning clockwise from twelve o'clock, 16 per
// row), the pressed buttons, fader caps, switch nubs, the lever knob, the five toggle bats and the
// six plugs. Each object is drawn with its reference point on the sprite's anchor.
#include "Art.h"

#include "state/CableColours700.h"

namespace art700
{
namespace
{
// Centres the anchor horizontally; anchorY is given in pixels from the top of the cell.
SpriteForm single(const juce::String& file, int size, float anchorY)
{
    SpriteForm s;
    s.file = file;
    s.size = size;
    s.anchorX = static_cast<float>(size) * 0.5f;
    s.anchorY = anchorY;
    return s;
}

// Fades the outermost pixels of a cell to nothing, so a shadow that reaches the edge of its frame
// ends softly instead of in a cut line.
void fadeEdges(juce::Image& image, juce::Rectangle<int> cell, int band)
{
    juce::Image::BitmapData bd(image, juce::Image::BitmapData::readWrite);
    for (int y = cell.getY(); y < cell.getBottom(); ++y)
        for (int x = cell.getX(); x < cell.getRight(); ++x)
        {
            // Distance in pixels to the nearest edge of the cell, 0 for the outermost row or
            // column.
            const int e = juce::jmin(x - cell.getX(), cell.getRight() - 1 - x, y - cell.getY(), cell.getBottom() - 1 - y);
            if (e >= band)
                continue;
            // Squaring makes the fade steeper near the edge. With a band of 2, the outermost
            // pixels get alpha 0, the next ring a quarter, and the rest is untouched. A band of 0
            // never reaches this division.
            const float k = static_cast<float>(e) / static_cast<float>(band);
            const auto c = bd.getPixelColour(x, y);
            bd.setPixelColour(x, y, c.withMultipliedAlpha(k * k));
        }
}

// draw receives a canvas whose origin is the form's anchor, so callers draw their object at 0, 0.
template <typename DrawFn>
juce::Image renderSingle(const SpriteForm& form, DrawFn draw)
{
    juce::Image image(juce::Image::ARGB, form.size, form.size, true);
    {
        // The inner block ends the canvas before fadeEdges opens the same pixels directly.
        Canvas c(image, {form.anchorX, form.anchorY});
        draw(c);
    }
    fadeEdges(image, image.getBounds(), 2);
    return image;
}
} // namespace

const std::vector<SpriteForm>& knobForms()
{
    static const std::vector<SpriteForm> forms = [] {
        std::vector<SpriteForm> v;
        const struct { const char* key; int size; float d; } sheets[] = {
            {"KF", 70, 9.5f}, {"KL", 116, 21.0f}, {"KM", 92, 15.0f}, {"KP", 132, 25.0f}, {"KQ", 82, 12.5f}, {"KS", 82, 12.5f}};
        for (const auto& s : sheets)
        {
            // The anchor (the knob's axis on the panel) sits 11.88 px below the frame centre, so the
            // raised top and the knob's shadow both fit the square.
            SpriteForm form = single(juce::String("knob_") + s.key, s.size, static_cast<float>(s.size) * 0.5f + 11.88f);
            // Overrides what single() set up for one picture. renderSprites divides frames by cols
            // to get the rows, so frames has to stay a multiple of cols or the last frames fall
            // outside the sheet.
            form.frames = 128;
            form.cols = 16;
            form.d = s.d;
            v.push_back(form);
        }
        return v;
    }();
    return forms;
}

// The file names are also data: renderSprites splits them at the underscores into shape, colour
// and width in tenths, so renaming one changes what is drawn.
const std::vector<SpriteForm>& buttonForms()
{
    static const std::vector<SpriteForm> forms = {
        single("btn_round_red_85", 62, 34.96f), single("btn_round_white_100", 68, 37.96f),
        single("btn_square_white_165", 94, 50.96f), single("btn_square_orange_165", 94, 50.96f)};
    return forms;
}

SpriteForm faderForm(bool horizontal) { return single(horizontal ? "fader_h" : "fader_v", 56, 41.86f); }
SpriteForm nubForm(bool vertical) { return single(vertical ? "nub_v" : "nub_h", 32, 21.94f); }
SpriteForm leverForm() { return single("lever", 40, 31.88f); }

// The order of the names must match the position numbers that drawBat takes, since renderSprites
// passes the same index to both. Positions outside 0 to 4 are clamped.
SpriteForm batForm(int position)
{
    static const char* names[5] = {"bat_up", "bat_mid", "bat_down", "bat_left", "bat_right"};
    return single(names[juce::jlimit(0, 4, position)], 64, 41.90f);
}

// The anchor lies only 12.35 px above the bottom edge, which leaves most of the cell for the plug
// rising from its jack.
SpriteForm plugForm(const juce::String& colour) { return single("plug_" + colour, 96, 83.65f); }

const juce::StringArray& cableColours()
{
    static const juce::StringArray c = [] {
        juce::StringArray names;
        for (const auto& colour : cable700::kColours)
            names.add(colour.name);
        return names;
    }();
    return c;
}

// Uses the plug entry of the colour table; the preview's cables use the rope entry of the same
// colour.
juce::Colour plugColour(const juce::String& colour)
{
    return juce::Colour(cable700::colourNamed(colour.toRawUTF8()).plug);
}

// Keyed by file name without extension. The map is sorted, so walking it gives the same order on
// every run.
std::map<juce::String, juce::Image> renderSprites()
{
    std::map<juce::String, juce::Image> out;
    for (const auto& form : knobForms())
    {
        // drawKnob takes the bare size key: "knob_KF" becomes "KF".
        const juce::String key = form.file.fromFirstOccurrenceOf("knob_", false, false);
        // 128 frames at 16 per row make 8 rows, so the 70 px KF sheet is 1120 x 560.
        const int rows = form.frames / form.cols;
        juce::Image sheet(juce::Image::ARGB, form.size * form.cols, form.size * rows, true);
        for (int f = 0; f < form.frames; ++f)
        {
            // Frames fill the sheet row by row: frame 17 of KF is column 1, row 1, at (70, 70).
            const juce::Rectangle<int> cell(form.size * (f % form.cols), form.size * (f / form.cols), form.size, form.size);
            {
                Canvas c(sheet, cell.getPosition().toFloat() + juce::Point<float>(form.anchorX, form.anchorY));
                // Clipping keeps a knob's shadow out of the neighbouring frames. The canvas origin
                // is this cell's corner plus the anchor.
                c.g.reduceClipRegion(cell);
                // One frame is 2.8125 degrees, so frame 32 is a quarter turn.
                drawKnob(c, 0, 0, 0, key, 360.0f * static_cast<float>(f) / static_cast<float>(form.frames));
            }
            fadeEdges(sheet, cell, 2);
        }
        out[form.file] = sheet;
    }
    for (const auto& form : buttonForms())
    {
        // "btn_square_white_165" splits into btn, square, white and 165, giving a width of 16.5.
        // Square caps have a fixed height of 12; other shapes are as high as they are wide.
        const auto parts = juce::StringArray::fromTokens(form.file, "_", "");
        const float w = static_cast<float>(parts[3].getIntValue()) / 10.0f;
        const float h = parts[1] == "square" ? 12.0f : w;
        out[form.file] = renderSingle(form, [&](Canvas& c) { drawButtonCap(c, 0, 0, parts[1], parts[2], w, h, true); });
    }
    // h means horizontal for the fader, while nubForm and drawNub take vertical, hence the
    // negation: the first round makes fader_v and nub_v, the second fader_h and nub_h.
    for (bool h : {false, true})
    {
        out[faderForm(h).file] = renderSingle(faderForm(h), [&](Canvas& c) { drawFaderCap(c, 0, 0, h); });
        out[nubForm(!h).file] = renderSingle(nubForm(!h), [&](Canvas& c) { drawNub(c, 0, 0, !h); });
    }
    out[leverForm().file] = renderSingle(leverForm(), [](Canvas& c) { drawLeverKnob(c, 0, 0); });
    for (int p = 0; p < 5; ++p)
        out[batForm(p).file] = renderSingle(batForm(p), [&](Canvas& c) { drawBat(c, 0, 0, p); });
    for (const auto& colour : cableColours())
        out[plugForm(colour).file] = renderSingle(plugForm(colour), [&](Canvas& c) { drawPlug(c, 0, 0, plugColour(colour)); });
    return out;
}
} // namespace art700
