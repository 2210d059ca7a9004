/*
 * Fills and drains the command ring on one thread, then between a producer and a consumer, to hold
 * it to two promises: a full ring refuses pushes, and commands leave in push order.
 */
#include "plugin/CommandQueue700.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace
{
TEST(CommandQueue, KeepsTheFirst255AndDropsTheRest)
{
    CommandQueue700 q;
    int accepted = 0;
    for (int i = 0; i < 300; ++i)
        accepted += q.push(1, i) ? 1 : 0;
    EXPECT_EQ(accepted, 255);

    std::vector<int> values;
    q.drain([&](const EngineCommand& c) { values.push_back(c.value); });
    ASSERT_EQ(values.size(), 255u);
    for (int i = 0; i < 255; ++i)
        EXPECT_EQ(values[static_cast<size_t>(i)], i);

    EXPECT_TRUE(q.push(2, 7)) << "draining frees the ring";
}

TEST(CommandQueue, WrapsAroundAndKeepsOrderAcrossThreads)
{
    CommandQueue700 q;
    constexpr int kTotal = 100000;
    std::thread producer([&]
    {
        // i moves on only after an accepted push, so a full ring delays a value instead of losing
        // it.
        for (int i = 0; i < kTotal;)
            if (q.push(1, i))
                ++i;
            else
                std::this_thread::yield();
    });
    int expected = 0;
    bool ordered = true;
    while (expected < kTotal)
        q.drain([&](const EngineCommand& c) { ordered = ordered && c.value == expected++; });
    producer.join();
    EXPECT_TRUE(ordered);
}
} // namespace
