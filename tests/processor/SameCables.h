// Two cable lists alike cable by cable: source, destination and colour, in patching order.
#pragma once

#include "state/Cable700.h"

#include <gtest/gtest.h>

#include <vector>

inline void expectSameCables(const std::vector<Cable700>& actual, const std::vector<Cable700>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i)
    {
        EXPECT_EQ(actual[i].src, expected[i].src) << "cable " << i;
        EXPECT_EQ(actual[i].dst, expected[i].dst) << "cable " << i;
        EXPECT_EQ(actual[i].color, expected[i].color) << "cable " << i;
    }
}
