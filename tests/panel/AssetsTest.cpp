// The sprite store: the shipped images have the sizes and anchors the layout promises, a frame of
// a sheet is the cell it names (any frame number wraps), single pictures are drawn whole, and a
// missing layout or image leaves a panel that still opens.
#include "PanelTestSupport.h"
#include "PanelViewFixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using paneltest::lookupOf;
using paneltest::png;
using paneltest::text;

// Cell f of a test sheet is filled with this colour, so a drawn pixel tells which frame it came from.
juce::Colour cellColour(int f)
{
    return juce::Colour(static_cast<juce::uint8>(f * 2), static_cast<juce::uint8>(255 - f), 90, static_cast<juce::uint8>(255));
}

juce::Image sheet(int cell, int frames, int cols)
{
    const int rows = (frames + cols - 1) / cols;
    juce::Image image(juce::Image::ARGB, cell * cols, cell * rows, true);
    juce::Graphics g(image);
    for (int f = 0; f < frames; ++f)
    {
        g.setColour(cellColour(f));
        g.fillRect(cell * (f % cols), cell * (f / cols), cell, cell);
    }
    return image;
}

// A store with one 4-pixel, 128-frame knob sheet "KT" (anchor in the cell's middle), a one-row
// sheet that says it has no columns, and a lever picture stored at twice its described size.
const Assets700& testStore()
{
    static const Assets700 store(lookupOf({
        {"ui_json", text(R"({"sprites": {"knobs": {
                "KT": {"w": 4, "h": 4, "size": 4, "anchorX": 2, "anchorY": 2, "frames": 128, "cols": 16},
                "KZ": {"w": 4, "h": 4, "size": 4, "anchorX": 2, "anchorY": 2, "frames": 4, "cols": 0}},
              "lever": {"w": 20, "h": 10, "size": 20, "anchorX": 5, "anchorY": 4}}})")},
        {"knob_KT_png", png(sheet(4, 128, 16))},
        {"knob_KZ_png", png(sheet(4, 4, 4))},
        {"lever_png", png(sheet(20, 2, 2))},
    }));
    return store;
}

// Draws a frame so that one photo pixel is one target pixel (scale 2) with its anchor at (10, 10),
// and reads the pixel just inside the cell's top-left corner.
juce::Colour drawnFrame(const Sprite700& sprite, int frame)
{
    juce::Image target(juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g(target);
        Assets700::draw(g, sprite, {10, 10}, frame, 2.0f, 1.0f);
    }
    return target.getPixelAt(9, 9);
}

TEST(PanelAssets, SheetFramesWrapInBothDirections)
{
    const auto& knob = testStore().knobs.at("KT");
    ASSERT_TRUE(knob.image.isValid());
    EXPECT_EQ(knob.frames, 128);
    EXPECT_EQ(knob.cols, 16);
    const std::pair<int, int> cases[] = {{0, 0}, {17, 17}, {127, 127}, {-1, 127}, {128, 0}, {-129, 127}, {300, 44}};
    for (const auto& [frame, cell] : cases)
        EXPECT_EQ(drawnFrame(knob, frame), cellColour(cell)) << "frame " << frame;
}

TEST(PanelAssets, AnchorLandsOnTheDrawPosition)
{
    const auto& knob = testStore().knobs.at("KT");
    juce::Image target(juce::Image::ARGB, 24, 24, true);
    {
        juce::Graphics g(target);
        Assets700::draw(g, knob, {10, 10}, 5, 2.0f, 1.0f);
    }
    // The 4-pixel cell with anchor (2, 2) covers (8, 8) to (11, 11) and nothing else.
    for (int y = 6; y < 14; ++y)
        for (int x = 6; x < 14; ++x)
        {
            const bool inside = x >= 8 && x < 12 && y >= 8 && y < 12;
            EXPECT_EQ(target.getPixelAt(x, y).getAlpha(), inside ? 255 : 0) << x << "," << y;
        }
}

TEST(PanelAssets, ASheetWithoutColumnsReadsAsOneRow)
{
    const auto& knob = testStore().knobs.at("KZ");
    EXPECT_EQ(drawnFrame(knob, 2), cellColour(2));
    EXPECT_EQ(drawnFrame(knob, 5), cellColour(1));
}

TEST(PanelAssets, SinglePicturesAreDrawnWholeWithTheirAnchorScaledToTheImage)
{
    const auto& lever = testStore().lever;
    ASSERT_TRUE(lever.image.isValid());
    EXPECT_EQ(lever.image.getWidth(), 40);
    EXPECT_FLOAT_EQ(lever.anchorX, 10.0f); // 5 of 20 described units on a 40-pixel image
    EXPECT_FLOAT_EQ(lever.anchorY, 8.0f);  // 4 of 10 on 20 pixels
    for (int frame : {0, 1, 7, -3})
    {
        juce::Image target(juce::Image::ARGB, 64, 32, true);
        {
            juce::Graphics g(target);
            Assets700::draw(g, lever, {20, 12}, frame, 2.0f, 1.0f);
        }
        // Both halves of the picture, at anchor-relative places.
        EXPECT_EQ(target.getPixelAt(20 - 10 + 1, 12 - 8 + 1), cellColour(0)) << frame;
        EXPECT_EQ(target.getPixelAt(20 - 10 + 38, 12 - 8 + 18), cellColour(1)) << frame;
    }
}

TEST(PanelAssets, WithoutALayoutThePanelHasABackgroundAndNoControls)
{
    const auto bg = juce::Image(juce::Image::RGB, 8, 8, true);
    const Assets700 store(lookupOf({{"bg_jpg", png(bg)}}));
    EXPECT_TRUE(store.background.isValid());
    for (const char* kind : {"knobs", "sliders", "switches", "toggles", "levers", "buttons", "leds", "meters", "keylist"})
        EXPECT_EQ(store.layout[kind].getArray(), nullptr) << kind;
    EXPECT_TRUE(store.knobs.empty());
    EXPECT_TRUE(store.buttons.empty());
    EXPECT_EQ(store.plugs.size(), 6u);
    EXPECT_EQ(store.width, 3600);
    EXPECT_EQ(store.height, 4318);
    EXPECT_FLOAT_EQ(store.pxmm, 4.0f);
    EXPECT_FLOAT_EQ(store.cosT, 0.99f);
    EXPECT_FLOAT_EQ(store.sinT, 0.139f);
    EXPECT_FLOAT_EQ(store.topZ, 26.5f);

    // Missing pictures draw nothing.
    juce::Image target(juce::Image::ARGB, 16, 16, true);
    {
        juce::Graphics g(target);
        Assets700::draw(g, store.plugs.at("red"), {8, 8}, 0, 1.0f, 1.0f);
        Assets700::draw(g, store.faderV, {8, 8}, 0, 1.0f, 1.0f);
    }
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            ASSERT_EQ(target.getPixelAt(x, y).getAlpha(), 0);
}

TEST(PanelAssets, ProjectionFollowsTheCameraTilt)
{
    const auto& a = Assets700::get();
    EXPECT_EQ(a.panelToView(0, 0, 0), juce::Point<float>(0, 0));
    EXPECT_NEAR(a.panelToView(100, 0, 0).x, 200.0f, 1e-4);
    EXPECT_NEAR(a.panelToView(0, 100, 0).y, 200.0f * std::cos(8.0 * juce::MathConstants<double>::pi / 180.0), 1e-3);
    const float raised = a.panelToView(300, 500, 0).y - a.panelToView(300, 500, 10).y;
    EXPECT_NEAR(raised, 10.0f * a.sinT * a.pxmm / 2.0f, 1e-4);
    EXPECT_NEAR(raised, 2.78f, 0.01f);
    EXPECT_EQ(a.panelToView(300, 500, 10).x, a.panelToView(300, 500, 0).x);
}

// The shipped pictures and their descriptions.
// Drawing a sprite narrows the clip to the area it covers: the pixels must be exactly those of the
// same frame drawn with no clip at all, at fractional positions and enlarged, and every pixel it
// changed must lie inside that area.
TEST(PanelAssets, ASpriteDrawsAllOfItselfInsideItsArea)
{
    const auto& a = Assets700::get();
    struct Case
    {
        const char* what;
        const Sprite700& sprite;
        int frame;
        float scale;
        juce::Point<float> pos;
    };
    const Case cases[] = {{"pitch knob, frame 7", a.knobs.at("KP"), 7, 1.0f, {60.3f, 71.7f}},
                          {"carried plug", a.plugs.at("red"), 0, 1.05f, {40.45f, 90.2f}},
                          {"fader cap", a.faderV, 0, 1.0f, {33.9f, 40.05f}},
                          {"lever", a.lever, 0, 1.0f, {50.5f, 50.5f}}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(c.sprite.image.isValid()) << c.what;
        juce::Image blank(juce::Image::ARGB, 140, 160, true), drawn(blank.createCopy()), plain(blank.createCopy());
        {
            juce::Graphics g(drawn);
            Assets700::draw(g, c.sprite, c.pos, c.frame, c.scale, 1.0f);
        }
        {
            auto frame = c.sprite.image;
            if (c.sprite.frames >= 2)
            {
                const int cols = c.sprite.cols, f = c.frame % c.sprite.frames;
                frame = frame.getClippedImage({c.sprite.size * (f % cols), c.sprite.size * (f / cols), c.sprite.size,
                                               c.sprite.size});
            }
            const float s = 0.5f * c.scale;
            juce::Graphics g(plain);
            g.drawImageTransformed(frame, juce::AffineTransform::scale(s).translated(c.pos.x - c.sprite.anchorX * s,
                                                                                     c.pos.y - c.sprite.anchorY * s));
        }
        EXPECT_EQ(compare(drawn, plain).count, 0) << c.what;
        const auto changed = compare(blank, drawn);
        ASSERT_GT(changed.count, 50) << c.what;
        const auto area = Assets700::area(c.sprite, c.pos, c.scale);
        EXPECT_TRUE(area.contains(changed.area)) << c.what << " " << area.toString() << " " << changed.area.toString();
    }
}

TEST(PanelAssets, ShippedImagesHaveTheTabledSizesAndAnchors)
{
    const auto& a = Assets700::get();
    EXPECT_EQ(&a, &Assets700::get());
    ASSERT_TRUE(a.background.isValid());
    EXPECT_EQ(a.background.getWidth(), 3600);
    EXPECT_EQ(a.background.getHeight(), 4318);
    EXPECT_EQ(a.width, 3600);
    EXPECT_EQ(a.height, 4318);
    EXPECT_FLOAT_EQ(a.pxmm, 4.0f);
    EXPECT_NEAR(a.cosT, 0.9902680687415704, 1e-7);
    EXPECT_NEAR(a.sinT, 0.13917310096006544, 1e-7);
    EXPECT_FLOAT_EQ(a.topZ, 26.5f);

    const struct { const char* key; int size; float ax, ay, d; } knobs[] = {
        {"KF", 70, 35, 46.88f, 9.5f}, {"KL", 116, 58, 69.88f, 21}, {"KM", 92, 46, 57.88f, 15},
        {"KP", 132, 66, 77.88f, 25},  {"KQ", 82, 41, 52.88f, 12.5f}, {"KS", 82, 41, 52.88f, 12.5f}};
    ASSERT_EQ(a.knobs.size(), 6u);
    for (const auto& k : knobs)
    {
        ASSERT_TRUE(a.knobs.count(k.key)) << k.key;
        const auto& s = a.knobs.at(k.key);
        EXPECT_EQ(s.size, k.size) << k.key;
        EXPECT_EQ(s.frames, 128) << k.key;
        EXPECT_EQ(s.cols, 16) << k.key;
        EXPECT_EQ(s.image.getWidth(), 16 * k.size) << k.key;
        EXPECT_EQ(s.image.getHeight(), 8 * k.size) << k.key;
        EXPECT_NEAR(s.anchorX, k.ax, 1e-3) << k.key;
        EXPECT_NEAR(s.anchorY, k.ay, 1e-3) << k.key;
        EXPECT_FLOAT_EQ(s.d, k.d) << k.key;
        EXPECT_TRUE(s.image.hasAlphaChannel()) << k.key;
    }

    const struct { const Sprite700* sprite; const char* name; int size; float ax, ay; } singles[] = {
        {&a.buttons.at("round_red_85"), "round_red_85", 62, 31, 34.96f},
        {&a.buttons.at("round_white_100"), "round_white_100", 68, 34, 37.96f},
        {&a.buttons.at("square_white_165"), "square_white_165", 94, 47, 50.96f},
        {&a.buttons.at("square_orange_165"), "square_orange_165", 94, 47, 50.96f},
        {&a.faderV, "fader_v", 56, 28, 41.86f}, {&a.faderH, "fader_h", 56, 28, 41.86f},
        {&a.nubV, "nub_v", 32, 16, 21.94f},     {&a.nubH, "nub_h", 32, 16, 21.94f},
        {&a.lever, "lever", 40, 20, 31.88f},
        {&a.batUp, "bat_up", 64, 32, 41.90f},   {&a.batMid, "bat_mid", 64, 32, 41.90f},
        {&a.batDown, "bat_down", 64, 32, 41.90f}, {&a.batLeft, "bat_left", 64, 32, 41.90f},
        {&a.batRight, "bat_right", 64, 32, 41.90f}};
    EXPECT_EQ(a.buttons.size(), 4u);
    for (const auto& s : singles)
    {
        ASSERT_TRUE(s.sprite->image.isValid()) << s.name;
        EXPECT_EQ(s.sprite->image.getWidth(), s.size) << s.name;
        EXPECT_EQ(s.sprite->image.getHeight(), s.size) << s.name;
        EXPECT_EQ(s.sprite->frames, 1) << s.name;
        EXPECT_NEAR(s.sprite->anchorX, s.ax, 1e-3) << s.name;
        EXPECT_NEAR(s.sprite->anchorY, s.ay, 1e-3) << s.name;
        EXPECT_TRUE(s.sprite->image.hasAlphaChannel()) << s.name;
    }
    ASSERT_EQ(a.plugs.size(), 6u);
    for (const char* colour : {"red", "yellow", "blue", "green", "white", "black"})
    {
        const auto& p = a.plugs.at(colour);
        ASSERT_TRUE(p.image.isValid()) << colour;
        EXPECT_EQ(p.image.getWidth(), 96) << colour;
        EXPECT_NEAR(p.anchorX, 48.0f, 1e-3) << colour;
        EXPECT_NEAR(p.anchorY, 83.65f, 1e-3) << colour;
    }
}

// Every knob and button of the layout finds its picture, by sheet key and by the button key the
// panel builds from shape, colour and cap width ("round_white_100" for a 10 mm cap).
TEST(PanelAssets, EveryControlOfTheLayoutHasItsSprite)
{
    const auto& a = Assets700::get();
    for (const auto& k : paneltest::records("knobs"))
        EXPECT_TRUE(a.knobs.count(k["size"].toString())) << k["id"].toString();
    for (const auto& b : paneltest::records("buttons"))
    {
        const juce::String key = b["shape"].toString() + "_" + b["color"].toString() + "_"
                                 + juce::String(juce::roundToInt(paneltest::num(b, "w") * 10.0f));
        EXPECT_TRUE(a.buttons.count(key)) << b["id"].toString() << " " << key;
        if (b["id"].toString() == "adsr_manual")
        {
            EXPECT_EQ(key, "round_white_100");
        }
    }
}
} // namespace
