// Areas to repaint, gathered on a coarse grid of square tiles and handed out as a few large
// rectangles. Many overlapping rectangles (the pieces of twenty swinging ropes) would otherwise
// reach the renderer as a clip of hundreds of ragged pieces, or cost a long merge on every tick.
// The grid is sized once; marking and collecting allocate nothing while the area fits.
#pragma once

#include <juce_graphics/juce_graphics.h>

#include <vector>

class DirtyTiles700
{
public:
    static constexpr int kTile = 32; // pixels

    // Covers an area of this size, clearing every mark.
    void setArea(int width, int height);

    // Marks every tile the rectangle touches; parts outside the area are ignored.
    void mark(juce::Rectangle<int> r);

    // Adds the marked tiles to the list as rectangles, runs along each row joined with the same run
    // on the rows below, clipped to the area; then clears the marks.
    void collect(juce::RectangleList<int>& into);

private:
    int width = 0, height = 0, cols = 0, rows = 0;
    bool any = false;
    std::vector<unsigned char> tiles;     // cols x rows, row by row
    std::vector<juce::Rectangle<int>> open, next; // runs still growing downwards
};
