// The glide of the continuous panel controls: how far one call moves a control, and that a control
// lands exactly on its setting once it is close enough, and only then.
#include "engine/ParamSmoothing700.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

TEST(ParamSmoothing, GlidesByTheFractionAndLandsExactly)
{
    const struct
    {
        float from, to, fraction;
    } cases[] = {{0.0f, 1.0f, 0.28f}, {1.0f, 0.0f, 0.28f}, {0.5f, 0.5000004f, 0.1f}, {0.2f, 0.9f, 0.01f},
                 {0.73f, 0.7300009f, 0.5f}};
    for (const auto& c : cases)
    {
        float x = c.from;
        int calls = 0;
        while (x != c.to && calls < 100000)
        {
            const float before = x;
            x = smooth700::glideToward(x, c.to, c.fraction);
            ++calls;
            const double gap = std::fabs(static_cast<double>(c.to) - before);
            const float plain = before + (c.to - before) * c.fraction;
            if (gap > smooth700::kSettled && plain != before)
            {
                // A real step: the part of the distance asked for, never past the setting.
                EXPECT_NEAR(x - before, (c.to - before) * c.fraction, 1e-6 + 1e-6 * gap) << c.from << " -> " << c.to;
                EXPECT_LE(std::fabs(c.to - x), gap) << c.from << " -> " << c.to;
            }
            else
            {
                EXPECT_EQ(x, c.to) << "close enough, or a step too small to move, lands at once";
            }
        }
        EXPECT_EQ(x, c.to) << c.from << " -> " << c.to;
        // Arrival takes no more calls than the geometric glide needs to come within the settled
        // distance, plus the landing.
        const double gap = std::fabs(static_cast<double>(c.to) - c.from);
        const double most = gap <= smooth700::kSettled
                                ? 1.0
                                : std::ceil(std::log(smooth700::kSettled / gap) / std::log(1.0 - c.fraction)) + 2.0;
        EXPECT_LE(calls, most) << c.from << " -> " << c.to;
    }
}

// A glide that went non-finite (a control once given NaN) lands on the next good setting at once
// instead of staying NaN for ever.
TEST(ParamSmoothing, RecoversFromANonFiniteValue)
{
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    for (const float from : {nan, inf, -inf})
        for (const float to : {0.0f, 0.37f, 1.0f})
            EXPECT_EQ(smooth700::glideToward(from, to, 0.28f), to) << from << " -> " << to;
}
