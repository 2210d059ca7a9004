// A processor and its panel view, as the editor makes them, plus ways to look at what it draws.
#pragma once

#include "panel/PanelView700.h"
#include "plugin/KalvexProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

class PanelViewFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        proc = std::make_unique<KalvexProcessor>();
        view = std::make_unique<PanelView700>(*proc);
        view->stopTimer(); // the tests tick it themselves
    }

    const PanelView700::Ctl& control(const char* id) const
    {
        for (const auto& c : view->controls())
            if (c.id == id)
                return c;
        ADD_FAILURE() << "no control " << id;
        return view->controls().front();
    }

    void set(const char* id, float plain)
    {
        auto* p = proc->parameter(id);
        p->setValueNotifyingHost(p->convertTo0to1(plain));
    }

    // What a tick would repaint now.
    juce::RectangleList<int> changes()
    {
        juce::RectangleList<int> dirty;
        view->collectChanges(dirty);
        return dirty;
    }

    // The whole view, or the given areas painted over an earlier picture, as the window would.
    juce::Image paintAll() { return view->createComponentSnapshot(view->getLocalBounds(), true, 1.0f); }
    juce::Image paintOver(const juce::Image& before, const juce::RectangleList<int>& areas)
    {
        auto image = before.createCopy();
        for (const auto& r : areas)
        {
            juce::Graphics g(image);
            g.reduceClipRegion(r);
            view->paintEntireComponent(g, true);
        }
        return image;
    }
    // The same as one paint clipped to the whole region, as a window repaints what piled up.
    juce::Image paintOverAtOnce(const juce::Image& before, const juce::RectangleList<int>& region)
    {
        auto image = before.createCopy();
        juce::Graphics g(image);
        g.reduceClipRegion(region);
        view->paintEntireComponent(g, true);
        return image;
    }

    std::unique_ptr<KalvexProcessor> proc;
    std::unique_ptr<PanelView700> view;
};

// The pixels that differ between two images of the same size: how many, and where.
struct PixelDifference
{
    int count = 0;
    juce::Rectangle<int> area;
};

// A pixel differs when any channel differs by more than the tolerance.
inline PixelDifference compare(const juce::Image& a, const juce::Image& b, int tolerance = 0)
{
    const juce::Image::BitmapData da(a, juce::Image::BitmapData::readOnly);
    const juce::Image::BitmapData db(b, juce::Image::BitmapData::readOnly);
    auto apart = [tolerance](juce::Colour p, juce::Colour q) {
        return std::abs(p.getRed() - q.getRed()) > tolerance || std::abs(p.getGreen() - q.getGreen()) > tolerance
            || std::abs(p.getBlue() - q.getBlue()) > tolerance || std::abs(p.getAlpha() - q.getAlpha()) > tolerance;
    };
    PixelDifference d;
    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (apart(da.getPixelColour(x, y), db.getPixelColour(x, y)))
            {
                d.area = d.count++ == 0 ? juce::Rectangle<int>(x, y, 1, 1)
                                        : d.area.getUnion(juce::Rectangle<int>(x, y, 1, 1));
            }
    return d;
}

inline int differingPixels(const juce::Image& a, const juce::Image& b)
{
    return compare(a, b).count;
}
