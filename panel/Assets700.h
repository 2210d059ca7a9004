// The panel's pictures and their placement: the background photograph of the console, every
// sprite that moves (knobs, fader caps, switch nubs, levers, toggle bats, pressed buttons, plugs)
// and the layout description that puts each control on the panel in millimetres. Loaded once per
// process from the embedded resources and read-only afterwards (message thread).
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <functional>
#include <map>

// One sprite image: a single picture, or a sheet of square frames laid out row by row.
struct Sprite700
{
    juce::Image image;  // null when the resource is missing: drawing it does nothing
    int size = 0;       // frame edge, photo pixels
    int frames = 1;
    int cols = 1;       // frames per row of the sheet
    float anchorX = 0;  // the point of a frame that sits on the object's reference point
    float anchorY = 0;
    float d = 0;        // nominal diameter, mm
};

class Assets700
{
public:
    // Bytes of the embedded resource with this name, or {nullptr, 0} when there is none. The bytes
    // must stay valid for the life of the process (images are decoded through the image cache).
    using Lookup = std::function<std::pair<const void*, int>(const char* name)>;

    // The process-wide instance, built from the embedded resources on first use.
    static const Assets700& get();

    // A store built from any resource source: the embedded table, or files (the preview tool).
    explicit Assets700(const Lookup& lookup);

    // Draws one frame of a sheet (any integer wraps) or the whole single-frame image so that its
    // anchor lands on pos (view pixels). Sprites are photo pixels, so scale 1 draws at half size.
    static void draw(juce::Graphics& g, const Sprite700& sprite, juce::Point<float> pos, int frame,
                     float scale, float alpha);
    // The pixels such a drawing covers (empty for a missing sprite).
    static juce::Rectangle<int> area(const Sprite700& sprite, juce::Point<float> pos, float scale);

    // Panel millimetres at height z above the surface to view pixels, through the camera's tilt.
    juce::Point<float> panelToView(float x, float y, float z) const;

    juce::Image background;
    std::map<juce::String, Sprite700> knobs;   // by sheet key ("KP", ...)
    std::map<juce::String, Sprite700> buttons; // by button key ("round_red_85", ...)
    std::map<juce::String, Sprite700> plugs;   // by cable colour
    Sprite700 faderV, faderH, nubV, nubH, lever;
    Sprite700 batUp, batMid, batDown, batLeft, batRight;
    float topZ = 26.5f;     // height of a plugged plug's top, mm
    juce::var layout;       // the layout object: controls, keys, views
    float x0 = 0, y0 = 0, cosT = 0.99f, sinT = 0.139f, pxmm = 4.0f;
    int width = 3600, height = 4318;

private:
    static juce::AffineTransform placement(const Sprite700& sprite, juce::Point<float> pos, float scale);

    JUCE_DECLARE_NON_COPYABLE(Assets700)
};
