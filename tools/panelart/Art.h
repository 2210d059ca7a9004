// Drawing in panel millimetres onto photo pixels: a canvas that projects through the camera, soft
// shadows, the typeface and the console's objects (knobs, caps, bats, plugs, sockets) shared by
// the background photograph and the sprites, so both are lit and shaped alike.
#pragma once

#include "Camera.h"
#include "PanelLayout.h"

#include <juce_graphics/juce_graphics.h>

#include <map>

namespace art700
{
// The light comes from the upper left, as from a studio window: highlights on the upper-left
// edges, shadows falling right and down (in millimetres per millimetre of height).
constexpr float kShadowDx = 0.16f, kShadowDy = 0.20f;

enum class Face { Regular, Bold, Narrow, NarrowBold };

// The panel typeface (a Helvetica of the era, from the fonts-urw-base35 package), or the
// framework's sans-serif where that is missing. Height in millimetres.
juce::Font panelFont(float heightMm, Face face);

class Canvas
{
public:
    // origin: photo pixel where panel point (0, 0) at height 0 lands.
    Canvas(juce::Image& image, juce::Point<float> origin = {});

    juce::AffineTransform at(float z) const { return cam::plane(z).translated(origin); }
    juce::Point<float> px(float x, float y, float z) const { return cam::photo(x, y, z) + origin; }

    void fill(const juce::Path& mm, float z, juce::Colour c);
    void fill(const juce::Path& mm, float z, const juce::ColourGradient& pxGradient);
    void stroke(const juce::Path& mm, float z, juce::Colour c, float widthMm,
                juce::PathStrokeType::EndCapStyle cap = juce::PathStrokeType::butt);
    // A soft shadow of a shape at height z cast onto the surface below it (height 0 unless given).
    void shadow(const juce::Path& mm, float z, juce::Colour c, float blurMm, float castFrom = -1.0f,
                float onto = 0.0f);
    // Text centred (or justified) at a point in mm.
    void text(const juce::String& s, const juce::Font& f, float x, float y, float z, juce::Colour c,
              juce::Justification j = juce::Justification::centred);
    float textWidth(const juce::String& s, const juce::Font& f) const;

    juce::ColourGradient linear(juce::Colour c1, float x1, float y1, juce::Colour c2, float x2, float y2,
                                float z) const;
    juce::ColourGradient radial(juce::Colour c1, float x1, float y1, juce::Colour c2, float r, float z) const;

    juce::Graphics g;

private:
    juce::Image& image;
    juce::Point<float> origin;
};

// Blurs the alpha of a single-channel image (three box passes, close to a Gaussian).
void blurAlpha(juce::Image& image, int radius);

// The moving parts, drawn at panel point (x, y); the background and the sprites share them.
void drawKnob(Canvas& c, float x, float y, float z, const juce::String& size, float angleDeg);
void drawButtonCap(Canvas& c, float x, float y, const juce::String& shape, const juce::String& color, float w,
                   float h, bool pressed);
void drawFaderCap(Canvas& c, float x, float y, bool horizontal);
void drawNub(Canvas& c, float x, float y, bool vertical);
void drawLeverKnob(Canvas& c, float x, float y);
void drawBat(Canvas& c, float x, float y, int position); // 0 up, 1 mid, 2 down, 3 left, 4 right
void drawPlug(Canvas& c, float x, float y, juce::Colour body);

// Sprite sheets and images: resource name, frame edge, frames, columns, anchor, diameter.
struct SpriteForm
{
    juce::String file; // without the extension
    int size = 0, frames = 1, cols = 1;
    float anchorX = 0, anchorY = 0, d = 0;
};
const std::vector<SpriteForm>& knobForms();   // "knob_KF" ...
const std::vector<SpriteForm>& buttonForms(); // "btn_round_red_85" ...
SpriteForm faderForm(bool horizontal);
SpriteForm nubForm(bool vertical);
SpriteForm leverForm();
SpriteForm batForm(int position);
SpriteForm plugForm(const juce::String& colour);
constexpr float kPlugTopZ = 26.5f;
juce::Colour plugColour(const juce::String& colour);
const juce::StringArray& cableColours();

// Every sprite image by resource file name (without extension).
std::map<juce::String, juce::Image> renderSprites();

// The background photograph of the whole instrument.
juce::Image renderBackground(const Layout& layout);

// The layout description, UTF-8 JSON.
juce::String layoutJson(const Layout& layout);
} // namespace art700
