// The tile grid that gathers what swinging ropes repaint: every marked pixel is handed out, nothing
// is handed out twice or outside the panel, the rectangles are few, and a collect starts afresh.
#include "panel/DirtyTiles700.h"

#include <gtest/gtest.h>

namespace
{
// Each test below passes this size to setArea before its first mark, and the coordinates that fall
// outside are chosen against it.
constexpr int kW = 1000, kH = 700;

// Counts the rectangles holding p one by one instead of asking the list as a whole, so a gap (0)
// and a double cover (2) both fail and times can tell which it was.
bool coveredOnce(const juce::RectangleList<int>& list, juce::Point<int> p, int& times)
{
    times = 0;
    for (const auto& r : list)
        times += r.contains(p) ? 1 : 0;
    return times == 1;
}

TEST(DirtyTiles, EveryMarkedPixelIsHandedOutOnceInsideTheArea)
{
    DirtyTiles700 tiles;
    tiles.setArea(kW, kH);
    // The fixed seed gives the same 60 pieces on every run. The upper end of nextInt's range is
    // excluded, so x runs from -80 to 999 and sizes from 1 to 159.
    juce::Random random(11);
    std::vector<juce::Rectangle<int>> marked;
    for (int i = 0; i < 60; ++i)
    {
        // Overlapping pieces, some reaching past the edges.
        const juce::Rectangle<int> r(random.nextInt({-80, kW}), random.nextInt({-80, kH}), random.nextInt({1, 160}),
                                     random.nextInt({1, 160}));
        marked.push_back(r);
        tiles.mark(r);
    }
    juce::RectangleList<int> out;
    tiles.collect(out);
    ASSERT_FALSE(out.isEmpty());
    EXPECT_TRUE(juce::Rectangle<int>(kW, kH).contains(out.getBounds())) << out.getBounds().toString();
    EXPECT_LT(out.getNumRectangles(), 60) << "runs are joined";
    // Only left and top edges are held to the grid: a rectangle may end at the area's right or
    // bottom edge, which need not be a multiple of kTile.
    for (const auto& r : out)
        EXPECT_TRUE(r.getX() % DirtyTiles700::kTile == 0 && r.getY() % DirtyTiles700::kTile == 0) << r.toString();

    for (const auto& r : marked)
    {
        const auto inside = r.getIntersection({kW, kH});
        // getBottomRight is one past the last pixel, so a piece from 10 to 30 is probed at 29.
        for (const auto p : {inside.getTopLeft(), inside.getBottomRight() - juce::Point<int>(1, 1), inside.getCentre()})
        {
            // A piece wholly off the panel has no pixel to look for.
            if (inside.isEmpty())
                break;
            int times = 0;
            EXPECT_TRUE(coveredOnce(out, p, times)) << p.toString() << " of " << r.toString() << " covered " << times;
        }
    }
    // No pixel lies in two of the rectangles.
    for (int i = 0; i < out.getNumRectangles(); ++i)
        for (int j = i + 1; j < out.getNumRectangles(); ++j)
            EXPECT_FALSE(out.getRectangle(i).intersects(out.getRectangle(j)));

    // A fresh list, so that emptiness here speaks for the tiles and not for what the first collect
    // left in out.
    juce::RectangleList<int> again;
    tiles.collect(again);
    EXPECT_TRUE(again.isEmpty()) << "a collect clears the marks";
}

TEST(DirtyTiles, AColumnOfPiecesBecomesOneRectangle)
{
    DirtyTiles700 tiles;
    tiles.setArea(kW, kH);
    // Fifteen pieces from y 100 to 380, each 25 high and overlapping the next by 5, end at 405,
    // hence the height of 305 below. The result need only contain that column, since whole tiles
    // reach further.
    for (int y = 100; y < 400; y += 20)
        tiles.mark({200, y, 50, 25});
    juce::RectangleList<int> out;
    tiles.collect(out);
    ASSERT_EQ(out.getNumRectangles(), 1);
    EXPECT_TRUE(out.getRectangle(0).contains(juce::Rectangle<int>(200, 100, 50, 305)));
}

TEST(DirtyTiles, NothingMarkedOrOutsideHandsOutNothing)
{
    DirtyTiles700 tiles;
    tiles.setArea(kW, kH);
    // The first piece starts 5 pixels past the right edge, the second ends 50 above the top, and
    // the third is empty at the origin and must not mark the tile there.
    tiles.mark({kW + 5, 10, 40, 40});
    tiles.mark({10, -90, 40, 40});
    tiles.mark({});
    juce::RectangleList<int> out;
    tiles.collect(out);
    EXPECT_TRUE(out.isEmpty());
}
} // namespace
