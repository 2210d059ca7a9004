/*
 * Builds sprite records from named resources and a JSON description, then paints them at view
 * positions. The constructor parses ui_json and pairs images with their entries there; an absent
 * image or key leaves a null image or a default number, so loading carries on. For painting,
 * placement gives the transform, area derives the covered pixels from it, and draw uses both, so
 * the clip and the picture agree.
 */
#include "panel/Assets700.h"

#include "BinaryData.h"
#include "state/CableColours700.h"

namespace
{

juce::Image loadImage(const Assets700::Lookup& lookup, const juce::String& name)
{
    const auto bytes = lookup(name.toRawUTF8());
    if (bytes.first == nullptr || bytes.second <= 0)
        return {};
    // The image cache identifies a picture by the address of its bytes, so a lookup must not reuse
    // one address for different pictures.
    return juce::ImageCache::getFromMemory(bytes.first, bytes.second);
}

// The fallback covers only an absent object or key. A property that is present but holds text
// without a number converts to 0 instead.
float number(const juce::var& object, const char* key, float fallback)
{
    const auto* o = object.getDynamicObject();
    if (o == nullptr || !o->hasProperty(key))
        return fallback;
    return static_cast<float>(static_cast<double>(o->getProperty(key)));
}

// A sprite record: an image and the description of its frames and anchor.
Sprite700 makeSprite(const Assets700::Lookup& lookup, const juce::String& imageName, const juce::var& desc)
{
    Sprite700 s;
    s.image = loadImage(lookup, imageName);
    // Defaults chain from here: the frame edge falls back to the image width, w and h to the frame
    // edge, and the anchor to the middle of w and h.
    s.size = juce::roundToInt(number(desc, "size", static_cast<float>(s.image.getWidth())));
    s.frames = juce::roundToInt(number(desc, "frames", 1.0f));
    s.cols = juce::roundToInt(number(desc, "cols", 1.0f));
    const float w = number(desc, "w", static_cast<float>(s.size));
    const float h = number(desc, "h", static_cast<float>(s.size));
    s.anchorX = number(desc, "anchorX", w * 0.5f);
    s.anchorY = number(desc, "anchorY", h * 0.5f);
    s.d = number(desc, "d", 0.0f);
    // A single picture may be stored at another resolution than its description: the anchor
    // follows the image.
    if (s.frames < 2 && s.image.isValid())
    {
        // With w 200 and anchorX 100, an image 400 pixels wide gets anchorX 200. Sheets skip this
        // because their anchor is counted within one frame.
        s.anchorX *= static_cast<float>(s.image.getWidth()) / juce::jmax(w, 1.0f);
        s.anchorY *= static_cast<float>(s.image.getHeight()) / juce::jmax(h, 1.0f);
    }
    return s;
}
} // namespace

const Assets700& Assets700::get()
{
    static const Assets700 instance([](const char* name) -> std::pair<const void*, int> {
        int size = 0;
        const char* data = BinaryData::getNamedResource(name, size);
        return {data, size};
    });
    return instance;
}

Assets700::Assets700(const Lookup& lookup)
{
    background = loadImage(lookup, "bg_jpg");

    juce::String text;
    const auto json = lookup("ui_json");
    if (json.first != nullptr && json.second > 0)
        text = juce::String::fromUTF8(static_cast<const char*>(json.first), json.second);
    // Empty text parses to a void value, and looking up keys in that gives void again, so the
    // numbers below take their defaults.
    const juce::var root = juce::JSON::parse(text);

    const juce::var bg = root["background"];
    x0 = number(bg, "x0", 0.0f);
    y0 = number(bg, "y0", 0.0f);
    cosT = number(bg, "cosT", 0.99f);
    sinT = number(bg, "sinT", 0.139f);
    pxmm = number(bg, "pxmm", 4.0f);
    width = juce::roundToInt(number(bg, "width", 3600.0f));
    height = juce::roundToInt(number(bg, "height", 4318.0f));

    layout = root["layout"];

    const juce::var sprites = root["sprites"];
    // The key is part of the resource name: "KP" loads "knob_KP_png". Buttons instead name their
    // file inside their own entry.
    if (auto* sheets = sprites["knobs"].getDynamicObject())
        for (const auto& member : sheets->getProperties())
            knobs[member.name.toString()] = makeSprite(lookup, "knob_" + member.name.toString() + "_png", member.value);
    if (auto* caps = sprites["buttons"].getDynamicObject())
        for (const auto& member : caps->getProperties())
            buttons[member.name.toString()] = makeSprite(lookup, member.value["file"].toString() + "_png", member.value);

    faderV = makeSprite(lookup, "fader_v_png", sprites["fader_v"]);
    faderH = makeSprite(lookup, "fader_h_png", sprites["fader_h"]);
    nubV = makeSprite(lookup, "nub_v_png", sprites["nub_v"]);
    nubH = makeSprite(lookup, "nub_h_png", sprites["nub_h"]);
    lever = makeSprite(lookup, "lever_png", sprites["lever"]);

    const juce::var bat = sprites["bat"];
    // The five pictures share one description, but makeSprite fits the anchor to each image's own
    // size.
    batUp = makeSprite(lookup, "bat_up_png", bat);
    batMid = makeSprite(lookup, "bat_mid_png", bat);
    batDown = makeSprite(lookup, "bat_down_png", bat);
    batLeft = makeSprite(lookup, "bat_left_png", bat);
    batRight = makeSprite(lookup, "bat_right_png", bat);

    const juce::var plug = sprites["plugs"];
    topZ = number(plug, "topZ", 26.5f);
    for (const auto& colour : cable700::kColours)
        plugs[colour.name] = makeSprite(lookup, juce::String("plug_") + colour.name + "_png", plug);
}

void Assets700::draw(juce::Graphics& g, const Sprite700& sprite, juce::Point<float> pos, int frame,
                     float scale, float alpha)
{
    if (!sprite.image.isValid())
        return;
    juce::Image source = sprite.image;
    if (sprite.frames >= 2)
    {
        // A sheet that gives no column count is read as one row rather than divided by zero.
        const int cols = sprite.cols > 0 ? sprite.cols : sprite.frames;
        // The second modulo brings negative frames into range: with 8 frames, -1 gives -1, then 7.
        // Frame 7 in 3 columns is then cut from column 1, row 2.
        const int f = ((frame % sprite.frames) + sprite.frames) % sprite.frames;
        source = sprite.image.getClippedImage(
            {sprite.size * (f % cols), sprite.size * (f / cols), sprite.size, sprite.size});
    }
    // A repaint's clip is often many small rectangles; the renderer turns the whole clip into an
    // edge table for every transformed image. Narrowed to the sprite's own area first, it does that
    // for a few rectangles only, and a sprite outside every one of them costs nothing.
    const auto covered = area(sprite, pos, scale);
    if (!g.clipRegionIntersects(covered))
        return;
    // Restores the caller's clip and opacity on return.
    juce::Graphics::ScopedSaveState saved(g);
    g.reduceClipRegion(covered);
    g.setOpacity(alpha);
    g.drawImageTransformed(source, placement(sprite, pos, scale));
}

juce::AffineTransform Assets700::placement(const Sprite700& sprite, juce::Point<float> pos, float scale)
{
    // Scaling comes before the shift, so the anchor must be scaled too: anchor 40 at scale 1 and
    // position 100 puts the image's edge at 80.
    const float s = scale * 0.5f;
    return juce::AffineTransform::scale(s).translated(pos.x - sprite.anchorX * s, pos.y - sprite.anchorY * s);
}

juce::Rectangle<int> Assets700::area(const Sprite700& sprite, juce::Point<float> pos, float scale)
{
    if (!sprite.image.isValid())
        return {};
    const auto frame = sprite.frames >= 2 ? juce::Rectangle<int>(sprite.size, sprite.size) : sprite.image.getBounds();
    // Rounds outwards so that partly covered edge pixels stay inside the clip.
    return frame.toFloat().transformedBy(placement(sprite, pos, scale)).getSmallestIntegerContainer();
}

juce::Point<float> Assets700::panelToView(float x, float y, float z) const
{
    // Height moves a point up the view and leaves x alone. With the default camera, a point 100 mm
    // past y0 lands at 198, or at about 190.6 when raised 26.5 mm.
    return {pxmm * 0.5f * (x - x0), pxmm * 0.5f * ((y - y0) * cosT - z * sinT)};
}
