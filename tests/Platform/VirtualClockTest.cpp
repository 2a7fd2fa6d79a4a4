#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

TEST(VirtualClock, FiresDueTimersInDeadlineOrderWithNowAtTheDeadline)
{
    VirtualClock clock(QDateTime(QDate(2026, 1, 1), QTime(23, 59, 58)));
    QStringList log;
    auto everySecond = clock.repeating(
        1s, [&] { log << QStringLiteral("tick ") + clock.now().toString(QStringLiteral("HH:mm:ss")); });
    auto once = clock.singleShot(1500ms, [&] { log << QStringLiteral("once"); });
    clock.advance(3s);
    EXPECT_EQ(log,
        (QStringList {QStringLiteral("tick 23:59:59"), QStringLiteral("once"), QStringLiteral("tick 00:00:00"),
            QStringLiteral("tick 00:00:01")}));
    EXPECT_FALSE(once->isActive());
    everySecond.reset();
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST(VirtualClock, CallbackMayCancelItselfAndHandlesMayOutliveTheClock)
{
    std::unique_ptr<TimerHandle> handle;
    int fired = 0;
    {
        VirtualClock clock;
        handle = clock.repeating(10ms, [&] {
            ++fired;
            handle->cancel();
        });
        clock.advance(100ms);
        EXPECT_EQ(fired, 1);
        auto survivor = clock.repeating(10ms, [] {});
        handle = std::move(survivor);
    }
    handle.reset(); // must not touch the destroyed clock
    SUCCEED();
}
