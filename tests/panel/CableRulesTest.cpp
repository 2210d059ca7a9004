// Which way a dropped cable runs, and which drops join nothing.
#include "panel/CableRules700.h"

#include "engine/Jacks700.h"

#include <gtest/gtest.h>

using namespace jk700;

TEST(CableRules, OrientationAndRefusals)
{
    struct Case
    {
        const char* what;
        int from, to;
        int src, dst; // -1, -1: refused
    };
    const Case cases[] = {
        {"output to input", vco1_saw, vcf1_in, vco1_saw, vcf1_in},
        {"input to output is stored output first", vcf1_in, vco1_saw, vco1_saw, vcf1_in},
        {"output to mult", vco1_saw, mult1_1, vco1_saw, mult1_1},
        {"mult to input", mult1_2, vcf1_in, mult1_2, vcf1_in},
        {"input to mult", vcf1_in, mult1_2, mult1_2, vcf1_in},
        {"mult to output", mult1_2, vco1_saw, vco1_saw, mult1_2},
        {"mult to the other mult: the dropped-on jack feeds", mult1_1, mult2_1, mult2_1, mult1_1},
        {"output to output", vco1_saw, vco2_saw, -1, -1},
        {"input to input", vcf1_in, vcf2_in, -1, -1},
        {"same jack", vco1_saw, vco1_saw, -1, -1},
        {"same mult", mult1_1, mult1_3, -1, -1},
        {"no jack", vco1_saw, -1, -1, -1},
        {"past the table", vco1_saw, kNumJacks, -1, -1},
    };
    for (const auto& c : cases)
    {
        const auto e = connectCable700(c.from, c.to, {});
        EXPECT_EQ(e.src, c.src) << c.what;
        EXPECT_EQ(e.dst, c.dst) << c.what;
    }
}

TEST(CableRules, TwoMultsMayNotFeedEachOther)
{
    // mult2 already feeds mult1: a cable that would make mult1 feed mult2 closes a loop.
    const std::vector<Cable700> loop{{mult2_3, mult1_4, "red"}};
    EXPECT_EQ(connectCable700(mult2_1, mult1_1, loop).src, -1) << "mult1 dropped on: would feed mult2";
    // The same direction again is fine (mult2 feeds mult1 twice).
    const auto same = connectCable700(mult1_1, mult2_1, loop);
    EXPECT_EQ(same.src, mult2_1);
    EXPECT_EQ(same.dst, mult1_1);
    // A cable between other jacks does not count.
    EXPECT_EQ(connectCable700(mult2_1, mult1_1, {{vco1_saw, mult1_4, "red"}}).src, mult1_1);
}

TEST(CableRules, MultGroupsAndColours)
{
    EXPECT_EQ(multGroup700(mult1_1), 0);
    EXPECT_EQ(multGroup700(mult1_5), 0);
    EXPECT_EQ(multGroup700(mult2_1), 1);
    EXPECT_EQ(multGroup700(mult2_5), 1);
    EXPECT_EQ(multGroup700(vco1_saw), -1);
    const char* order[] = {"red", "yellow", "blue", "green", "white", "black", "red"};
    for (int n = 0; n < 7; ++n)
        EXPECT_STREQ(cableColour700(n), order[n]);
}
