// Helpers for the editor's component tests: synthesised mouse gestures from the desktop's main
// mouse source, a counter of repaint requests, and snapshots written beside the test binary.
#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace editortest
{
inline juce::MouseEvent mouseEvent(juce::Component& c, juce::Point<float> p, juce::ModifierKeys mods = {},
                                   juce::Point<float> downAt = {}, int clicks = 1, bool dragged = false)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent(juce::Desktop::getInstance().getMainMouseSource(), p, mods, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f,
                            &c, &c, now, downAt, now, clicks, dragged);
}

// A press and release at p, with the left button unless other modifiers are given.
inline void click(juce::Component& c, juce::Point<float> p,
                  juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    c.mouseDown(mouseEvent(c, p, mods, p));
    c.mouseUp(mouseEvent(c, p, mods, p));
}

// A click in the middle of a button, as the player's mouse would give it.
inline void click(juce::Button& b)
{
    click(b, b.getLocalBounds().getCentre().toFloat());
}

// A press at a, moves in `steps` even steps to b, and a release at b.
inline void drag(juce::Component& c, juce::Point<float> a, juce::Point<float> b, int steps = 10,
                 juce::ModifierKeys mods = juce::ModifierKeys(juce::ModifierKeys::leftButtonModifier))
{
    c.mouseDown(mouseEvent(c, a, mods, a));
    for (int i = 1; i <= steps; ++i)
        c.mouseDrag(mouseEvent(c, a + (b - a) * (float(i) / float(steps)), mods, a, 1, true));
    c.mouseUp(mouseEvent(c, b, mods, a, 1, true));
}

inline void wheel(juce::Component& c, juce::Point<float> p, float deltaY, juce::ModifierKeys mods = {})
{
    juce::MouseWheelDetails w{};
    w.deltaY = deltaY;
    c.mouseWheelMove(mouseEvent(c, p, mods, p), w);
}

// Counts the repaints a component asks for. Installed as its cached image, which the framework
// tells about every repaint request of a visible component.
class RepaintCounter : public juce::CachedComponentImage
{
public:
    explicit RepaintCounter(int& counter) : count(counter) {}
    void paint(juce::Graphics&) override {}
    bool invalidateAll() override { return ++count, true; }
    bool invalidate(const juce::Rectangle<int>&) override { return ++count, true; }
    void releaseResources() override {}

private:
    int& count;
};

// Counts from zero the repaints asked for after this call.
inline void countRepaints(juce::Component& c, int& counter)
{
    c.setVisible(true);
    c.setCachedComponentImage(new RepaintCounter(counter));
    counter = 0;
}

inline void writePng(const juce::Image& image, const juce::String& name)
{
    auto file = juce::File::getCurrentWorkingDirectory().getChildFile("snapshots/" + name + ".png");
    file.getParentDirectory().createDirectory();
    file.deleteFile();
    juce::FileOutputStream out(file);
    if (out.openedOk())
        juce::PNGImageFormat().writeImageToStream(image, out);
}

// The component at its size and scale 1, also written as PNG to snapshots/<name>.png beside the
// test binary so that it can be looked at, with its two halves for a look at full size.
inline juce::Image snapshot(juce::Component& c, const juce::String& name)
{
    auto image = c.createComponentSnapshot(c.getLocalBounds(), true, 1.0f);
    writePng(image, name);
    const int half = image.getWidth() / 2;
    writePng(image.getClippedImage({0, 0, half, image.getHeight()}), name + "_left");
    writePng(image.getClippedImage({half, 0, image.getWidth() - half, image.getHeight()}), name + "_right");
    return image;
}
} // namespace editortest
