// The offline renderer's demo notes: durations are checked before they become sample counts, and
// no score runs past kMaxScoreSeconds700, whatever the text says.
#include "state/DemoScore700.h"

#include <gtest/gtest.h>

namespace
{
TEST(DemoScore, DurationsAreCheckedAndTheTotalIsCapped)
{
    struct Case
    {
        const char* text;
        double length;
        size_t events;
    };
    const Case cases[] = {
        {"60:1.5,62:0.5", 2.0, 4},
        {"60+64+67:2", 2.0, 6},
        {"60:50000", kMaxScoreSeconds700, 2},
        {"60:1e300", kMaxScoreSeconds700, 2},
        {"60:20000", kMaxScoreSeconds700, 2},
        {"60:599,62:5,64:5", kMaxScoreSeconds700, 4}, // the second chord is cut, the third never starts
        {"60:inf,62:1", 1.0, 2},
        {"60:nan,62:1", 1.0, 2},
        {"60:-3,62:1", 1.0, 2},
        {"60:0,62:1", 1.0, 2},
        {"200:1,62:1", 2.0, 2}, // a note outside MIDI plays nothing but keeps its time
        {"", 0.0, 0},
    };
    for (const auto& c : cases)
    {
        const auto score = parseDemoNotes700(c.text, 100);
        EXPECT_DOUBLE_EQ(score.length, c.length) << c.text;
        EXPECT_EQ(score.events.size(), c.events) << c.text;
        for (const auto& e : score.events)
            EXPECT_TRUE(e.seconds >= 0.0 && e.seconds <= kMaxScoreSeconds700) << c.text;
    }
}
} // namespace
