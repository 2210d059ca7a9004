// A cable drawn straight into device pixels. The rope's curve, flattened to a polyline, is drawn as
// a few round-capped strokes one over another (the shadow's two, the body's dark rim and colour),
// all from one distance: each pixel of the band around the line learns how far its centre lies
// from the line, and a table turns that distance into the colour of every stroke laid over each
// other, with a pixel's width of smoothing at each stroke's edge. Inside a segment's slab the
// distance is the perpendicular one, growing by a constant step along the row; outside every slab
// (the outer side of a bend, and the two caps) it is the distance to the nearest corner.
#pragma once

#include "panel/DevicePixels700.h"

#include <juce_graphics/juce_graphics.h>

#include <array>
#include <vector>

class RopeRaster700
{
public:
    // One stroke: its half width (user units) and colour; strokes are drawn in the order given.
    struct Stroke
    {
        float radius = 1.0f;
        juce::Colour colour;
    };
    static constexpr int kMaxStrokes = 3;

    // Draws the line (a path of straight pieces, user units) moved by `offset` with the strokes.
    void draw(DevicePixels700& target, const juce::Path& line, juce::Point<float> offset,
              const Stroke* strokes, int count);

private:
    static constexpr int kSteps = 32; // table entries per device pixel of distance
    struct Table
    {
        std::array<Stroke, kMaxStrokes> strokes{};
        int count = 0;
        float scale = 0.0f;
        std::vector<juce::PixelARGB> colours; // by distance * kSteps
    };
    const Table& tableFor(const Stroke* strokes, int count, float scale);

    // Lowers the distances of row y over [x0, x1) (pixels) to those given by `at(x)`.
    template <class Distance>
    void lower(int y, int x0, int x1, Distance at);
    // The same for the distances base + step * (x - first), as their sizes. Kept in the slab
    // loop, its constants stay in registers from row to row.
    [[gnu::always_inline]] void lowerLinear(int y, int first, int end, float base, float step);
    template <class Pixel>
    void paintRows(DevicePixels700& target, const Table& table);

    std::vector<juce::Point<float>> points;
    std::vector<float> bends; // how far the slabs reach past each corner; -1 at a sharp one
    std::vector<Table> tables;
    // The pixels of a row that hold distances: up to two spans, [l0, h0) left of [l1, h1), so
    // that the wide gap between a hanging rope's two crossings of a row is neither cleared nor
    // painted. An empty span has l >= h.
    struct Spans
    {
        int l0, h0, l1, h1;
    };
    // Takes [first, end) into a row's spans (row: its distances from pixel `left` on), clearing whatever it joins to them; true when none
    // of it held a distance before (its distances are then written, not lowered).
    static bool claim(Spans& s, float* row, int left, int first, int end);

    // The band being drawn: its pixels, the distances of the touched spans of each row.
    juce::Rectangle<int> area;
    float reach = 0.0f; // the widest stroke's half width and its smoothing, device pixels
    std::vector<float> distance; // in table steps (kSteps a pixel), ready to index the colours
    std::vector<Spans> spans;
};
