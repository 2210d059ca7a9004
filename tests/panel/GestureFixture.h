// A panel view played with synthesised mouse events, as a hand would, with the processor's cable
// notification wired to it as the editor wires it, and ways to see what reached the processor:
// the commands queued for the audio thread and the host gestures of a parameter.
#pragma once

#include "PanelViewFixture.h"
#include "../processor/ProcessorProbe.h"

#include "tests/editor/EditorTestSupport.h"

#include "engine/Jacks700.h"

#include <utility>
#include <vector>

// Counts a parameter's host gesture begins and ends.
struct GestureCounter : juce::AudioProcessorParameter::Listener
{
    int begins = 0, ends = 0;
    void parameterValueChanged(int, float) override {}
    void parameterGestureChanged(int, bool starting) override { ++(starting ? begins : ends); }
};

class Gestures : public PanelViewFixture
{
protected:
    void SetUp() override
    {
        PanelViewFixture::SetUp();
        proc->onCablesChanged = [this] { view->rebuildCables(); };
        commands(); // what the processor queued for itself when it loaded its first sound
    }

    void TearDown() override { proc->onCablesChanged = nullptr; }

    juce::MouseEvent event(juce::Point<float> p, juce::ModifierKeys mods, bool dragged) const
    {
        return editortest::mouseEvent(*view, p, mods, p, 1, dragged);
    }

    void press(juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        view->mouseDown(event(p, mods, false));
    }
    void move(juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        view->mouseDrag(event(p, mods, true));
    }
    void release(juce::Point<float> p, juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        view->mouseUp(event(p, mods, true));
    }
    // A press at a, `steps` drag events along the line to b, and a release at b.
    void drag(juce::Point<float> a, juce::Point<float> b, int steps = 10,
              juce::ModifierKeys mods = juce::ModifierKeys::leftButtonModifier)
    {
        press(a, mods);
        for (int i = 1; i <= steps; ++i)
            move(a + (b - a) * (static_cast<float>(i) / static_cast<float>(steps)), mods);
        release(b, mods);
    }
    void wheel(juce::Point<float> p, float dy) { editortest::wheel(*view, p, dy); }

    // The commands waiting for the audio thread, taken out of the queue.
    std::vector<std::pair<int, int>> commands()
    {
        std::vector<std::pair<int, int>> out;
        ProcessorProbe::commands(*proc).drain([&out](const auto& c) { out.emplace_back(c.code, c.value); });
        return out;
    }

    float raw(const char* id) const { return proc->plainValue(id); }

    // A point on the panel where no control, jack or key is.
    juce::Point<float> bareSpot() const
    {
        for (int y = 40; y < view->getHeight(); y += 17)
            for (int x = 40; x < view->getWidth(); x += 17)
            {
                const juce::Point<float> p{static_cast<float>(x), static_cast<float>(y)};
                if (view->controlAt(p) == nullptr && view->jackAt(p) < 0 && view->keyAt(p) < 0)
                    return p;
            }
        ADD_FAILURE() << "no bare panel";
        return {};
    }

    juce::Point<float> socket(const char* jackId) const
    {
        return view->jackList()[size_t(jk700::find(jackId))].socket;
    }
};
