#include "Platform/Linux/XSyncIdleAlarms.h"
#include "X11TestSupport.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

using namespace X11TestSupport;

TEST_F(X11DesktopTest, IdleAlarmsSayWhenTheUserGoesAwayAndComesBack)
{
    XSyncIdleAlarms alarms(qgetenv("DISPLAY"));
    ASSERT_TRUE(alarms.isAvailable()) << "the X server has no XSync idle counter";
    QList<bool> said;
    QObject::connect(&alarms, &XSyncIdleAlarms::idleChanged, [&said](bool idle) { said << idle; });

    // Input now, then nothing: away once the threshold has passed.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("1")});
    ASSERT_TRUE(alarms.watch(400));
    EXPECT_FALSE(alarms.isIdle());
    ASSERT_TRUE(waitFor([&] { return alarms.isIdle(); }));
    EXPECT_EQ(said, (QList<bool> {true}));

    // The first input brings the user back, and the alarm is set again.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("2"), QStringLiteral("0")});
    ASSERT_TRUE(waitFor([&] { return !alarms.isIdle(); }));
    ASSERT_TRUE(waitFor([&] { return alarms.isIdle(); }));
    EXPECT_EQ(said, (QList<bool> {true, false, true}));

    // A user away longer than a new threshold is away at once.
    ASSERT_TRUE(alarms.watch(100));
    ASSERT_TRUE(waitFor([&] { return alarms.isIdle(); }, 2000));
}

TEST_F(X11DesktopTest, IdleAlarmsSeeAUserAwayBeforeTheWatchComeBackAndLeaveAgain)
{
    // The user left before the program started (it starts into a quiet
    // session): away at once, then back on the first input, then away
    // again once the threshold passes.
    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("1"), QStringLiteral("1")});
    XSyncIdleAlarms probe(qgetenv("DISPLAY"));
    ASSERT_TRUE(probe.watch(300));
    ASSERT_TRUE(waitFor([&] { return probe.isIdle(); }));

    XSyncIdleAlarms alarms(qgetenv("DISPLAY"));
    QList<bool> said;
    QObject::connect(&alarms, &XSyncIdleAlarms::idleChanged, [&said](bool idle) { said << idle; });
    ASSERT_TRUE(alarms.watch(200));
    ASSERT_TRUE(waitFor([&] { return alarms.isIdle(); }, 2000));

    run(QStringLiteral("xdotool"),
        {QStringLiteral("mousemove_relative"), QStringLiteral("--"), QStringLiteral("2"), QStringLiteral("0")});
    ASSERT_TRUE(waitFor([&] { return !alarms.isIdle(); }));
    ASSERT_TRUE(waitFor([&] { return alarms.isIdle(); }));
    EXPECT_EQ(said, (QList<bool> {true, false, true}));
}
