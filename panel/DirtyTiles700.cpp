/*
 * Gathers repaint areas as marks on a grid of square tiles and hands them back as rectangles that
 * do not overlap. setArea sizes the grid and drops marks not yet collected, mark sets tiles, and
 * collect reads and clears them in one pass, so a mark is handed out once.
 */
#include "panel/DirtyTiles700.h"

#include <algorithm>

void DirtyTiles700::setArea(int w, int h)
{
    width = std::max(0, w);
    height = std::max(0, h);
    // Rounds up, so a width of 100 gets 4 columns reaching to 128; collect cuts the overhang off
    // again.
    cols = (width + kTile - 1) / kTile;
    rows = (height + kTile - 1) / kTile;
    tiles.assign(static_cast<size_t>(cols) * static_cast<size_t>(rows), 0);
    open.reserve(static_cast<size_t>(cols));
    next.reserve(static_cast<size_t>(cols));
    any = false;
}

void DirtyTiles700::mark(juce::Rectangle<int> r)
{
    r = r.getIntersection({width, height});
    if (r.isEmpty())
        return;
    // getRight() is exclusive: a right edge of 64 ends in tile 1, one of 65 in tile 2.
    const int c0 = r.getX() / kTile, c1 = (r.getRight() - 1) / kTile;
    const int r0 = r.getY() / kTile, r1 = (r.getBottom() - 1) / kTile;
    for (int row = r0; row <= r1; ++row)
        std::fill_n(tiles.begin() + row * cols + c0, c1 - c0 + 1, static_cast<unsigned char>(1));
    any = true;
}

void DirtyTiles700::collect(juce::RectangleList<int>& into)
{
    if (!any)
        return;
    const juce::Rectangle<int> area(width, height);
    auto flush = [&into, &area](const juce::Rectangle<int>& r) { into.addWithoutMerging(r.getIntersection(area)); };
    open.clear();
    // The extra pass at row == rows finds no runs, so it flushes those still open from the last
    // row.
    for (int row = 0; row <= rows; ++row)
    {
        next.clear();
        for (int c = 0; row < rows && c < cols;)
        {
            auto* line = tiles.data() + row * cols;
            if (line[c] == 0)
            {
                ++c;
                continue;
            }
            const int start = c;
            while (c < cols && line[c] != 0)
                line[c++] = 0;
            const juce::Rectangle<int> run(start * kTile, row * kTile, (c - start) * kTile, kTile);
            // The same run on the row above grows down by one tile.
            const auto above = std::find_if(open.begin(), open.end(), [&run](const juce::Rectangle<int>& o) {
                return o.getX() == run.getX() && o.getWidth() == run.getWidth() && o.getBottom() == run.getY();
            });
            if (above != open.end())
            {
                next.push_back(above->withBottom(run.getBottom()));
                // Zero width marks the run as continued in next, so the flush below skips it.
                above->setWidth(0); // taken over
            }
            else
                next.push_back(run);
        }
        for (const auto& o : open)
            if (o.getWidth() > 0)
                flush(o);
        std::swap(open, next);
    }
    any = false;
}
