#include "Platform/QtScheduler.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

// Periodic ticks of whole seconds are allowed to drift to the second so they
// wake the program together; a delay that ends something the user waits for
// (a dwell, a toast, a focus session's end) or a sub-second step keeps its
// time.
TEST(QtScheduler, OnlyRepeatingTimersOfWholeSecondsAreCoarse)
{
    struct Case {
        std::chrono::milliseconds interval;
        bool repeating;
        Qt::TimerType type;
    };
    const Case cases[] = {
        {1s, true, Qt::VeryCoarseTimer},
        {3s, true, Qt::VeryCoarseTimer},
        {45s, true, Qt::VeryCoarseTimer},
        {10min, true, Qt::VeryCoarseTimer},
        {150ms, true, Qt::PreciseTimer},
        {999ms, true, Qt::PreciseTimer},
        {1500ms, true, Qt::PreciseTimer},
        {1s, false, Qt::PreciseTimer},
        {25min, false, Qt::PreciseTimer},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtScheduler::timerTypeFor(c.interval, c.repeating), c.type)
            << c.interval.count() << " ms, repeating: " << c.repeating;
    }
}
