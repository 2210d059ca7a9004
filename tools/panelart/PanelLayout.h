// Where everything sits on the console, in panel millimetres: the one table from which the
// layout description, the background photograph and the previews are all made. Jack positions
// come from the engine's jack table; step counts and position labels from the parameter table.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

namespace art700
{
constexpr float kPanelW = 900.0f, kPanelH = 1090.0f;

enum class Kind { Knob, Slider, Switch, Toggle, Lever, Button };

// Where a control's position legends or a jack's label are printed.
enum class Side { Above, Below, Left, Right };

struct Control
{
    Kind kind = Kind::Knob;
    juce::String id;
    juce::String caption;        // printed name of the control
    float x = 0, y = 0;          // centre (vertical slider and lever: x only)
    // Knobs.
    juce::String size;           // sprite sheet key
    float d = 0;
    float a0 = -150, a1 = 150;
    juce::String scale;          // "0-10", "-5-+5", "detents"
    // Sliders.
    bool horiz = false;
    float x0 = 0, x1 = 0, y0 = 0, y1 = 0; // track ends (lever: first and last detent in y0, y1)
    bool detent = false;         // centre mark (the bender)
    // Switches, toggles, levers.
    float length = 0;            // slide switch slot, mm
    bool vertical = true;        // slide switch orientation
    bool sideways = false;       // toggle bat moves left/right
    Side legendSide = Side::Right;
    juce::StringArray legends;   // position or detent legends, lowest value first
    // Buttons.
    juce::String shape, color;
    float w = 0, h = 0;
    // Derived from the parameter table.
    int param = -1;
    int steps = 0;               // knob detents (0 = continuous) or switch positions
    float def = 0;
    juce::String module;         // key of the module it sits in
};

struct Led
{
    juce::String id, module, caption;
    float x = 0, y = 0;
    bool green = false;
    Side side = Side::Above;
};

struct Meter
{
    juce::String id;
    float x = 0, y = 0, w = 0, h = 0;
};

struct Module
{
    juce::String key, title;
    juce::Rectangle<float> box;
    bool titleOnTop = true; // false: the title is printed in the middle of the top edge row
};

struct JackArt
{
    int jack = 0;              // index in the jack table
    juce::String label;        // printed text; "~sine" etc. print a wave symbol
    juce::String module;
    Side side = Side::Above;
};

// Free printed texts: row names, sub-captions, the name plates.
struct Caption
{
    juce::String text;
    float x = 0, y = 0, size = 3.6f;
    bool bold = true;
    juce::Justification just = juce::Justification::centred;
};

struct Key
{
    int i = 0;
    bool black = false;
    float x0 = 0, x1 = 0;
};

struct Cabinet
{
    juce::String key;
    juce::Rectangle<float> box;
};

struct Layout
{
    std::vector<Module> modules;
    std::vector<Control> controls; // file order within each kind
    std::vector<Led> leds;
    std::vector<Meter> meters;
    std::vector<JackArt> jacks;    // jack-table order
    std::vector<Caption> captions;
    std::vector<Cabinet> cabinets; // "seq", "console", "keyboard", "tray"
    std::vector<Key> keys;         // 61, lowest first
    float keyY0 = 900, keyY1 = 1060, keyX0 = 196, keyX1 = 866;
    juce::Rectangle<float> kbPanel; // the keyboard's own panel of jacks and controls
    struct View { const char* name; float x0, y0, x1, y1; };
    std::vector<View> views;

    const Control* find(const juce::String& id) const;
    std::vector<const Control*> ofKind(Kind k) const;
};

// The console's layout, built once.
const Layout& layout700();

// Problems of a layout: overlapping hit areas, controls over jacks, controls outside their
// module or off the panel. Empty when the layout is sound.
juce::StringArray checkLayout700(const Layout& layout);

// Hit rectangle of a control in panel millimetres on the surface (the projection's small lift
// of raised parts is applied by the caller where it matters).
juce::Rectangle<float> hitBox700(const Control& c);
} // namespace art700
