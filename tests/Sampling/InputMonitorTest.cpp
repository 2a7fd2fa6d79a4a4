/*
 * Feeds key presses, clicks and pointer moves from a fake tap into the input monitor and checks
 * its totals, its typing rate and its start. The events reach the monitor through the tap, and the
 * virtual clock decides how old a press is when the rate is taken.
 */
#include "Sampling/InputMonitor.h"
#include "support/FakeInputTap.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

class InputMonitorTest : public ::testing::Test
{
protected:
    VirtualClock m_clock;
    FakeInputTap m_tap;
    InputMonitor m_monitor {m_clock, m_tap};
};

} // namespace

TEST_F(InputMonitorTest, CountsKeysAndLeftOrRightClicks)
{
    m_tap.pressKeys(3);
    m_tap.click(2);
    EXPECT_EQ(m_monitor.totalKeystrokes(), 3);
    EXPECT_EQ(m_monitor.mouseClicks(), 2);
}

// The first position only sets the starting point. The move by 600 and 800 is 1000 points long and
// gives 0.28 m, so a point is 0.00028 m; staying in place adds nothing.
TEST_F(InputMonitorTest, PointerTravelStartsAtTheSecondPosition)
{
    m_tap.moveTo({500, 500});
    EXPECT_EQ(m_monitor.mouseDistanceMeters(), 0);
    m_tap.moveTo({1100, 1300}); // 1000 points away
    EXPECT_DOUBLE_EQ(m_monitor.mouseDistanceMeters(), 0.28);
    m_tap.moveTo({1100, 1300});
    EXPECT_DOUBLE_EQ(m_monitor.mouseDistanceMeters(), 0.28);
}

// The rate is the number of presses inside the window, scaled to a minute: 10 in 30 s gives 20. In
// the second case the 60 presses are 61 s old at the end and drop out, while the 30 are 30 s old
// and stay.
TEST_F(InputMonitorTest, TypingRateOverAWindow)
{
    struct Case {
        const char* name;
        QList<std::pair<int, std::chrono::milliseconds>> bursts; // keys, then time passing
        double window;
        double rate;
    };
    const QList<Case> cases {
        {"90 presses within the last minute", {{90, 59s}}, 60, 90},
        {"older presses drop out", {{60, 31s}, {30, 30s}}, 60, 30},
        {"a press exactly at the cut-off stays", {{1, 60s}}, 60, 1},
        {"half a minute window scales up", {{10, 1s}}, 30, 20},
        {"no presses", {}, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fresh objects for each case, as presses of an earlier one could still lie inside the
        // window.
        VirtualClock clock;
        FakeInputTap tap;
        InputMonitor monitor(clock, tap);
        for (const auto& [keys, pause] : c.bursts) {
            tap.pressKeys(keys);
            clock.advance(pause);
        }
        EXPECT_DOUBLE_EQ(monitor.keystrokesPerMinute(c.window), c.rate);
    }
}

// While there is no tap, each start() tries again and prints its line again. The third call
// succeeds and the fourth does not reach the tap, which makes 3 start calls.
TEST_F(InputMonitorTest, StartTellsWhenTheTapCannotBeMadeAndRetries)
{
    m_tap.allowed = false;
    testing::internal::CaptureStdout();
    m_monitor.start();
    m_monitor.start();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "[Zelt] event tap not created (Accessibility not granted yet)\n"
        "[Zelt] event tap not created (Accessibility not granted yet)\n");
    EXPECT_FALSE(m_monitor.hasTap());

    m_tap.allowed = true;
    m_monitor.start();
    m_monitor.start(); // runs already: not started twice
    EXPECT_TRUE(m_monitor.hasTap());
    EXPECT_EQ(m_tap.startCalls, 3);
}

// The totals and the recent presses are kept apart: the reset clears the totals, both those set
// and those counted, but the 6 presses still make the rate.
TEST_F(InputMonitorTest, ResetTotalsKeepsTheRecentRate)
{
    m_monitor.setTotals(100, 10, 2.5);
    m_tap.pressKeys(6);
    m_monitor.resetTotals();
    EXPECT_EQ(m_monitor.totalKeystrokes(), 0);
    EXPECT_EQ(m_monitor.mouseClicks(), 0);
    EXPECT_EQ(m_monitor.mouseDistanceMeters(), 0);
    EXPECT_EQ(m_monitor.keystrokesPerMinute(60), 6);
}
