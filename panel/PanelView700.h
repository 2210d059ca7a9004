// The patch panel on screen: the photograph of the console with every moving part drawn over it at
// its parameter's value, the lamps, the VU needles, the held keys and the patch cables. Geometry
// is projected once in build(); painting and hit testing read only the stored view-pixel shapes
// and the processor's current values. A 30 Hz tick repaints only what changed.
//
// One class, split by concern:
//   PanelView700Build.cpp    construction, build(), hit tests, setParam
//   PanelView700Paint.cpp    paint, lamps, meters, keys, sprites, the value readout
//   PanelView700Refresh.cpp  the tick: change keys, dirty rectangles, repaint statistics
//   PanelView700Cables.cpp   the drawn cables and their plugs
//   PanelView700Mouse.cpp    the mouse, the wheel and Escape: controls, keys, scrolling
//   PanelView700Patch.cpp    pulling, carrying and plugging cables; the ropes' motion
//   PanelView700Learn.cpp    the MIDI learn menu
//   PanelView700SelfTest.cpp the scripted self test
#pragma once

#include "panel/Assets700.h"
#include "panel/DevicePixels700.h"
#include "panel/DirtyTiles700.h"
#include "panel/PhotoCache700.h"
#include "panel/Rope700.h"
#include "panel/RopeRaster700.h"
#include "panel/Ticker700.h"
#include "state/Cable700.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <array>
#include <atomic>
#include <functional>
#include <vector>

class KalvexProcessor;
namespace juce { class RangedAudioParameter; }

class PanelView700 : public juce::Component, public Ticker700
{
public:
    enum Kind : int { Knob = 0, Slider = 1, Switch = 2, Lever = 3, Toggle = 4, Button = 5 };

    // One control of the panel. It holds no value: the value is its parameter's, read when needed.
    struct Ctl
    {
        int kind = Knob;
        juce::String id;
        int param = -1;           // panel parameter index; -1 for buttons and unknown ids
        float x = 0, y = 0;       // centre, mm
        float d = 8;              // knob diameter, mm
        float a0 = -150, a1 = 150; // knob pointer angle at the lowest and highest value, degrees
        float x0 = 0, x1 = 0;     // horizontal fader track ends, mm
        float y0 = 0, y1 = 0;     // vertical fader track ends; lever first and last detent, mm
        float length = 10;        // slide-switch slot length, mm
        bool horiz = false;       // fader runs left to right
        bool vertical = true;     // slide switch moves up and down
        bool sideways = false;    // toggle bat moves left and right
        int steps = 0;            // knob detents (0 = continuous); position count otherwise
        int positions = 2;
        juce::String size;        // knob sheet key or button sprite key
        juce::String shape, color;
        juce::Rectangle<float> hit; // view pixels
        const std::atomic<float>* source = nullptr; // the parameter's value; none for a button
        bool bender = false;      // the keyboard's bender: drawn where the bend in use puts it
    };

    // What a lamp shows, resolved once from its id: a published level (as it is, limited to 1, or
    // a signal lamp that goes dark while its overload lamp is lit), a state of the sequencer, or
    // always lit or dark.
    struct LedTap
    {
        enum Kind : int { Dark, Lit, Level, Limited, Signal, Running, Stopped, Step, Channel };
        Kind kind = Dark;
        int a = 0, b = 0; // the level (and the overload level); the step or channel, first 0
    };

    struct LedV
    {
        juce::String id;
        juce::Point<float> pos;
        juce::Colour colour;
        LedTap tap;
    };

    struct MeterV
    {
        juce::String id;
        float x = 0, y = 0, w = 0, h = 0; // window centre and size, mm
    };

    struct KeyV
    {
        int i = 0; // key index, lowest first; plays MIDI note 36 + i
        bool black = false;
        juce::Path outline;
        juce::Rectangle<float> box;
    };

    struct JackV
    {
        int jack = 0;                // index into the jack table
        juce::Point<float> socket;   // where a plug stands
        juce::Point<float> plugTop;  // where a plugged cable leaves its plug
    };

    // A hanging cable as drawn: 22 points from the source plug's top to the destination's.
    using Rope = Rope700;
    struct CableView
    {
        int src = -1, dst = -1;
        juce::String color;
        Rope rope;
        juce::Path curve; // the rope's curve as last stepped, drawn as it is
    };

    // The shared artwork by default; tests hand in a store of their own.
    explicit PanelView700(KalvexProcessor& processor, const Assets700& artwork = Assets700::get());
    ~PanelView700() override;

    void paint(juce::Graphics& g) override;
    void resized() override;
    void timerCallback() override;

    // Turns the layout description into the control, LED, meter, key and jack lists.
    void build();
    // Mirrors the processor's cable list; rope shapes survive for cables that stay.
    void rebuildCables();

    // Hit tests, view pixels. Controls by list order (a knob only inside its circle), jacks by
    // socket or plug top, keys from the end of the list so black keys win over the white below.
    const Ctl* controlAt(juce::Point<float> p) const;
    int jackAt(juce::Point<float> p) const;
    int keyAt(juce::Point<float> p) const;

    // Sets a control's parameter to v in the parameter's own range (step index or 0..1).
    void setParam(const Ctl& c, float v);
    // The control's parameter value now; 0 for a control without one.
    float value(const Ctl& c) const;
    // Brightness of a lamp, 0 dark .. 1 fully lit.
    float ledAmount(const juce::String& id) const;
    float ledLevel(const LedTap& tap) const;
    static LedTap ledTap(const juce::String& id);

    // Compares every drawn item with what was drawn last and adds the areas that changed.
    void collectChanges(juce::RectangleList<int>& dirty);

    // Keeps the value readout of c on screen for a number of ticks (the wheel's readout).
    void holdReadout(const Ctl* c, int ticks);
    // Where the readout box of c goes: above it, inside the part of the panel now in view.
    juce::Rectangle<float> readoutArea(const Ctl& c) const;

    std::function<void(float)> onScroll;

    // The mouse, the wheel and the keyboard.
    void mouseMove(const juce::MouseEvent& e) override;
    void mouseExit(const juce::MouseEvent& e) override;
    void mouseDown(const juce::MouseEvent& e) override;
    void mouseDrag(const juce::MouseEvent& e) override;
    void mouseUp(const juce::MouseEvent& e) override;
    void mouseDoubleClick(const juce::MouseEvent& e) override;
    void mouseWheelMove(const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    // Escape puts a carried cable back and cancels a pending MIDI learn.
    bool keyPressed(const juce::KeyPress& key) override;
    // Up (+1) or down (-1) by one nudge of the control under the mouse (PanelView700Nudge.cpp);
    // false when the mouse is over none. The burst ends kNudgeTicks ticks after the last nudge.
    bool nudgeHovered(int direction, bool fine);
    void finishNudge();
    static constexpr int kNudgeTicks = 15;
    bool isNudging() const { return nudged != nullptr; }
    // The control under the mouse, as hover names and nudges see it, and the jack under it (-1).
    const Ctl* hovered() const { return hover; }
    int hoveredJack() const { return hoverJack; }
    // The knob or fader whose value readout shows now (turned by drag, wheel or keys), or none.
    const Ctl* readoutControl() const;
    // The readout's two lines for a control with a parameter: its name, its value as the panel reads.
    juce::String readoutName(const Ctl& c) const;
    juce::String readoutValue(const Ctl& c) const;
    // Whether the view draws its readout itself (alone) or leaves it to a layer in window pixels.
    void setDrawsReadout(bool draws) { drawsReadout = draws; }

    // The position index of a switch or lever nearest to p; the fader value 0..1 under p.
    float nearestPosition(const Ctl& c, juce::Point<float> p) const;
    float faderValueAt(const Ctl& c, juce::Point<float> p) const;
    // Where position k of a switch or lever is drawn, view pixels.
    juce::Point<float> positionPoint(const Ctl& c, int k) const;

    // One step of every moving rope and of the carried one, dt seconds; adds what moved to dirty.
    void stepRopes(float dt, juce::RectangleList<int>& dirty);
    bool isCarrying() const { return dragging; }
    int carriedFrom() const { return dragFrom; }
    int dropJack() const { return dropTarget; }
    const Rope& carriedRope() const { return dragRope; }
    // Puts a carried cable back where it was picked up from (a new one is dropped).
    void cancelCarry();

    // The learn menu of a parameter: built and shown at the mouse, answered later.
    void learnMenu(const juce::String& id);
    juce::PopupMenu learnMenuFor(const juce::String& id) const;
    void learnMenuResult(const juce::String& id, int item);
    // Shows a menu and later calls back with the chosen item (0: dismissed). Asynchronous, at the
    // mouse, by default; tests put in a presenter that answers for the user.
    std::function<void(const juce::PopupMenu&, std::function<void(int)>)> presentMenu;
    // The plain look the learn menus are drawn with, this view's own: the view dismisses exactly
    // the menus drawn with it when it goes.
    juce::LookAndFeel_V4 menuLook;

    // Drives the panel with synthesised gestures and prints the cables and four values.
    void selfTest();
    // While the window onto the view moves it (a glide), the pictures at hand are drawn scaled;
    // when it stops, they are prepared again for the scale it stopped at.
    void setMoving(bool moving);
    // The photograph and sprites at the scale of the screen.
    PhotoCache700& photoCache() { return photos; }

    // Prints what the panel repainted, per second, every 80 ticks, and the frame intervals of each
    // glide as it ends (off by default).
    void setPaintStatistics(bool on) { debugPaint = on; }

    const std::vector<Ctl>& controls() const { return ctls; }
    const std::vector<LedV>& ledList() const { return leds; }
    const std::vector<MeterV>& meterList() const { return meters; }
    const std::vector<KeyV>& keyList() const { return keys; }
    const std::vector<JackV>& jackList() const { return jacks; }
    const std::vector<CableView>& cableList() const { return cableViews; }

private:
    // Painting, one concern each.
    void paintBackground(juce::Graphics& g, juce::Rectangle<int> clip, float device) const;
    void paintLeds(juce::Graphics& g, juce::Rectangle<float> cull) const;
    void paintMeters(juce::Graphics& g) const;
    void paintHeldKeys(juce::Graphics& g) const;
    void paintControl(juce::Graphics& g, const Ctl& c) const;
    // The sprite a control shows now, its frame and where its anchor stands (no sprite: none).
    struct SpriteAt
    {
        const Sprite700* sprite = nullptr;
        juce::Point<float> pos;
        int frame = 0;
    };
    SpriteAt spriteOf(const Ctl& c) const;
    std::vector<PhotoCache700::SpriteUse> spritesInUse() const;
    void paintCables(juce::Graphics& g, juce::Rectangle<float> cull) const;
    void paintReadout(juce::Graphics& g, const Ctl& c) const;
    juce::Rectangle<float> visibleArea() const;

    // Cables.
    void drawCable(juce::Graphics& g, const juce::Path& path, const juce::String& colour, bool shadow) const;
    // Everything a cable drawn along a curve within these bounds can touch: its body, highlight and
    // shadow, with a pixel to spare for smoothing.
    juce::Rectangle<int> cableReach(juce::Rectangle<float> curveBounds) const;
    // Marks what a rope drawn before and after its step covers, piece by piece.
    void markRopeArea(const Rope& before, const Rope& after);
    void drawPlug(juce::Graphics& g, int jack, const juce::String& colour) const;
    // One frame of a sprite from the cache, its anchor on pos (view pixels), `size` times its normal
    // size; placed on whole pixels of the cache, so it lines up with the photograph under it.
    void drawSprite(juce::Graphics& g, const Sprite700& sprite, juce::Point<float> pos, int frame,
                    float size = 1.0f) const;
    void paintCarried(juce::Graphics& g, int layer) const;
    // The loose plug of the carried cable, enlarged a little as it is lifted: where its foot is
    // drawn, and the pixels it covers, for the carried rope in a given state.
    static constexpr float kCarriedPlugScale = 1.05f;
    juce::Point<float> carriedPlugFoot(const Rope& rope) const;
    juce::Rectangle<int> carriedPlugArea(const Rope& rope) const;

    // Gestures.
    void beginGesture(const Ctl& c);
    void endGesture();
    void flipToggle(const Ctl& c, juce::Point<float> p);
    void pressButton(const Ctl& c);
    void releaseHeldKey();
    bool onFaderCap(const Ctl& c, juce::Point<float> p) const;
    void cablePress(int jack, const juce::MouseEvent& e);
    void cableDrag(juce::Point<float> p);
    void cableDrop(juce::Point<float> p);
    void plugCarried(Cable700 cable, std::vector<Cable700> list);
    void ringChanged(int before, int after);

    // Geometry helpers shared by paint and the tick.
    juce::Point<float> P(float x, float y, float z) const { return assets.panelToView(x, y, z); }
    float mm() const { return assets.pxmm * 0.5f; }
    // How far a rope's straight pieces may stray from its curve: half a device pixel at the scale
    // last painted.
    float curveTolerance() const { return 0.5f / juce::jmax(paintScale, 0.25f); }
    float meterDb(const MeterV& m) const;
    float bendInUse() const;
    bool keyHeld(const KeyV& k) const;
    int controlKey(const Ctl& c) const;
    juce::Rectangle<float> meterWindow(const MeterV& m) const;

    void countStatistics(const juce::RectangleList<int>& dirty);

    KalvexProcessor& proc;
    const Assets700& assets;
    mutable PhotoCache700 photos; // prepared as painting finds the scale
    bool moving = false;
    mutable float paintScale = 1.0f; // device pixels per view pixel of the paint under way
    // The pixels the paint under way lands on, when the panel can write them itself, and the
    // cables' rasteriser.
    mutable DevicePixels700 devicePixels;
    mutable RopeRaster700 ropeRaster;
    // The frames of a glide, printed with the repaint statistics when it ends.
    struct GlideFrames
    {
        int frames = 0;
        double first = 0, last = 0, worst = 0; // ms
    };
    mutable GlideFrames glide;
    void countGlideFrame() const;

    std::vector<Ctl> ctls;
    std::vector<int> paintOrder; // knobs with fine knobs last, then everything else in list order
    std::vector<LedV> leds;
    std::vector<MeterV> meters;
    std::vector<KeyV> keys;
    std::vector<JackV> jacks;
    std::vector<CableView> cableViews;

    // Gesture state read by paint; the mouse handlers set it.
    const Ctl* active = nullptr;
    const Ctl* hover = nullptr;
    const Ctl* pressed = nullptr;
    bool moved = false;
    int dropTarget = -1;
    juce::Point<float> lastMouse;
    juce::Point<float> panGrab; // the point of the panel a pan holds under the hand
    bool panning = false;
    int heldKey = -1;
    float stepAccum = 0.0f;
    juce::RangedAudioParameter* gestureParam = nullptr; // the parameter whose host gesture is open
    int hoverJack = -1;
    bool drawsReadout = true;
    const Ctl* nudged = nullptr;                        // the control of an arrow-key burst
    juce::RangedAudioParameter* nudgeParam = nullptr;
    int nudgeTicks = 0;

    // The carried cable.
    bool dragging = false;
    int dragFrom = -1;
    juce::Point<float> dragPos;
    juce::String dragColour;
    Rope dragRope;
    juce::Path dragCurve;
    bool pickedUp = false;
    Cable700 pickedCable;
    size_t pickedIndex = 0;
    int colourCounter = 0;

    // Refresh state.
    std::vector<int> ctlKeys, ledKeys, meterKeys, keyKeys;
    juce::RectangleList<int> dirtyRects;
    DirtyTiles700 ropeTiles; // what moving ropes cover, gathered over one tick
    double lastTick = 0.0;
    int readoutTicks = 0;
    bool debugPaint = false;
    int statRects = 0;
    double statPixels = 0.0;
    int statCtl = 0, statLed = 0, statMeter = 0, statKey = 0, statTicks = 0;
    double statStart = 0.0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR(PanelView700)
};
