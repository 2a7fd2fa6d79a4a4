#include "Shell/QuitDeadline.h"

#include <QSemaphore>
#include <QThreadPool>
#include <chrono>
#include <cstdio>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <thread>
#include <unistd.h>

using namespace std::chrono_literals;

// A stuck worker costs the wait its grace and no more; once the work ends,
// the wait says so.
TEST(QuitDeadline, WaitsForThePoolsNoLongerThanTheGrace)
{
    QThreadPool idle;
    QThreadPool stuck;
    QSemaphore release;
    idle.start([] {});
    stuck.start([&release] { release.acquire(); });
    EXPECT_FALSE(QuitDeadline::waitForPools({&idle, &stuck}, 100ms));
    release.release();
    EXPECT_TRUE(QuitDeadline::waitForPools({&idle, &stuck}, 60s));
}

// The way out ends with the status asked for, whatever still runs and
// without the destructors that would wait for it.
TEST(QuitDeadlineDeathTest, LeavesWithTheStatusWhateverStillRuns)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Waits {
        ~Waits() { std::fputs("destroyed\n", stderr); }
    };
    EXPECT_EXIT(
        {
            Waits waits;
            QuitDeadline::leaveNow(3);
        },
        testing::ExitedWithCode(3), testing::Not(testing::HasSubstr("destroyed")));
    EXPECT_EXIT(
        {
            QuitDeadline::leaveWithin(50ms, 4);
            for (;;)
                std::this_thread::sleep_for(1s);
        },
        testing::ExitedWithCode(4), "leaving took too long");
}

// Counted from the signal, not from when the busy main thread gets to
// quitting: nothing happens before the byte, the end comes after it.
TEST(QuitDeadlineDeathTest, LeavesWithinTheLimitOfTheSignalWhileTheMainThreadIsBusy)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            int fds[2];
            if (::pipe(fds) != 0)
                std::_Exit(1);
            QuitDeadline::leaveWithinOnceSignalled(fds[0], 50ms, 5);
            // No byte yet: the process goes on.
            std::this_thread::sleep_for(300ms);
            std::fputs("still running\n", stderr);
            const char byte = 1;
            if (::write(fds[1], &byte, 1) != 1)
                std::_Exit(1);
            for (;;)
                std::this_thread::sleep_for(1s);
        },
        testing::ExitedWithCode(5), "still running.*leaving took too long");
}
