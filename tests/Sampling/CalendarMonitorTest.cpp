/*
 * Tests the calendar and reminders monitors in two ways: their summarize() functions with lists
 * made up here, and whole samples that read fixture files through a CalendarSource. The whole
 * samples finish later, with work on the background pool and results that need the event loop, so
 * a test waits before it looks at a summary. Time stands at 10:00 in Berlin on the day the clocks
 * go forward, which makes that day 23 hours long. A fake backend decides whether access is
 * granted.
 */
#include "Sampling/CalendarMonitor.h"
#include "Core/BackgroundJobs.h"
#include "Platform/CalendarFetch.h"
#include "Platform/CalendarSource.h"
#include "Platform/Defaults.h"
#include "Sampling/RemindersMonitor.h"
#include "support/FakeCalendarPermissionBackend.h"
#include "support/LogCapture.h"
#include "support/MonitorFixtures.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

const QTimeZone berlin("Europe/Berlin");

// Makes an occurrence of 30 minutes. The rules below lean on that length: one that began 60 s ago
// is still running, one that began two hours ago is over.
CalendarOccurrence timed(const char* title, const QDateTime& start)
{
    return CalendarOccurrence {
        QString(), QString::fromUtf8(title), start, start.addSecs(1800), false, false, QString()};
}

// The monitor is declared after the source, permission, defaults and clock it is built from, so
// they exist before it and outlive it.
struct CalendarRig {
    VirtualClock clock {QDateTime(QDate(2026, 3, 29), QTime(10, 0), berlin)};
    Defaults defaults {QString()};
    FakeCalendarPermissionBackend permission;
    CalendarSource source {[] { return QStringList {monitorFixture(QStringLiteral("calendar"))}; }};
    CalendarMonitor monitor {source, permission, defaults, clock};
    int changes = 0;

    CalendarRig()
    {
        // Counts the summaries that arrive, which is how the tests notice one. The lambda keeps a
        // bare this, which is fine as long as the monitor lives in the same rig and ends the
        // connection with it.
        QObject::connect(&monitor, &CalendarMonitor::summaryChanged, [this] { ++changes; });
    }
    // Waits in two steps, as the first summary may rest on only part of the files: first for a new
    // summary and an idle pool, then for the source's last answer. The count is taken before
    // sample(), so that a change signalled inside the call is noticed too.
    bool sampleAndWait()
    {
        const int before = changes;
        monitor.sample();
        return waitUntil([&] { return changes > before && !BackgroundJobs::pool().activeThreadCount(); })
            && sourceDone();
    }
    // A slow read answers first with what it has so far: the source has
    // given its last answer to everything asked before once a read asked
    // after them has its own last answer.
    bool sourceDone()
    {
        QObject context;
        bool done = false;
        const QDateTime now = clock.now();
        // Only the end of the read matters here, not its events, so a window of one minute will
        // do. An answer with files still pending does not count as the end.
        source.fetchEvents(now, now.addSecs(60), &context,
            [&done](const CalendarFetch& fetch) { done = done || fetch.pendingFiles.isEmpty(); });
        return waitUntil([&] { return done; });
    }
};

} // namespace

// Timed events of the day count even when they are over, and the next one is the earliest that has
// not begun. Minutes are cut, not rounded: 90 s gives 1 and 59 s gives 0.
TEST(CalendarMonitor, SummaryRules)
{
    const QDateTime now(QDate(2026, 3, 29), QTime(10, 0), berlin);
    struct Case {
        const char* name;
        QList<CalendarOccurrence> occurrences;
        bool titles;
        qint64 eventsToday;
        std::optional<QString> nextTitle;
        std::optional<qint64> minutes;
    };
    // Apart from the flag this is an event from 00:00 to 00:30, which would count like the
    // finished one in the last case. Only allDay keeps it out.
    CalendarOccurrence allDay = timed("Holiday", now.date().startOfDay(berlin));
    allDay.allDay = true;
    const Case cases[] = {
        {"only all-day events", {allDay}, true, 0, std::nullopt, std::nullopt},
        {"a running event is counted but never next",
            {timed("Running", now.addSecs(-60)), timed("Later", now.addSecs(3600))}, true, 2, QStringLiteral("Later"),
            60},
        {"equal starts keep the store's order", {timed("First", now.addSecs(600)), timed("Second", now.addSecs(600))},
            true, 2, QStringLiteral("First"), 10},
        {"titles off: start and minutes only", {timed("Secret", now.addSecs(600))}, false, 1, std::nullopt, 10},
        {"90 seconds away is one minute", {timed("Soon", now.addSecs(90))}, true, 1, QStringLiteral("Soon"), 1},
        {"59 seconds away is zero minutes", {timed("Now-ish", now.addSecs(59))}, true, 1, QStringLiteral("Now-ish"), 0},
        {"all over", {timed("Done", now.addSecs(-7200))}, true, 1, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        const CalendarSummary summary = CalendarMonitor::summarize(c.occurrences, now, c.titles);
        EXPECT_EQ(summary.eventsToday, c.eventsToday) << c.name;
        EXPECT_EQ(summary.nextEventTitle, c.nextTitle) << c.name;
        EXPECT_EQ(summary.minutesUntilNext, c.minutes) << c.name;
        // The start comes and goes with the minutes, not with the title: with titles off there is
        // still a start.
        EXPECT_EQ(summary.nextEventStart.has_value(), c.minutes.has_value()) << c.name;
    }
}

TEST(CalendarMonitor, TodayFromTheFilesOnTheDayTheClocksChange)
{
    LogCapture log; // the fixture folder holds a broken file on purpose
    CalendarRig rig;
    // Has to be set before the sample, since without it the summary carries no title to check.
    rig.defaults.setBool(CalendarMonitor::titlesKey, true);
    ASSERT_TRUE(rig.sampleAndWait());
    const CalendarSummary& s = rig.monitor.summary();
    // Late party (running since yesterday), Standup (moved) 11:00, Focus block
    // 14:00, Night call 22:30, Late sync 23:30; not the 00:15 event of the 30th,
    // which a 24-hour day would take in.
    EXPECT_EQ(s.eventsToday, 5);
    EXPECT_EQ(s.nextEventTitle, QStringLiteral("Standup (moved)"));
    EXPECT_EQ(s.minutesUntilNext, 60);
    EXPECT_EQ(s.nextEventStart, QDateTime(QDate(2026, 3, 29), QTime(11, 0), berlin));

    // Later samples count down from what was read, even before the next read lands.
    rig.clock.advance(std::chrono::minutes(30));
    // This read is not waited for. The 30 minutes come from the earlier read, set against the new
    // time: 11:00 less 10:30.
    rig.monitor.sample();
    EXPECT_EQ(rig.monitor.summary().minutesUntilNext, 30);
    // Lets the read just started finish before the rig and its source go out of scope.
    ASSERT_TRUE(waitUntil([&] { return !BackgroundJobs::pool().activeThreadCount(); }));
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST(CalendarMonitor, WithoutAccessNothingChanges)
{
    LogCapture log; // the fixture folder holds a broken file on purpose
    CalendarRig rig;
    ASSERT_TRUE(rig.sampleAndWait());
    ASSERT_EQ(rig.monitor.summary().eventsToday, 5);
    EXPECT_FALSE(rig.monitor.summary().nextEventTitle.has_value()) << "titles are off by default";

    rig.permission.events = AuthorizationStatus::denied;
    // Moves past the start at 11:00. A sample with access would now give another number of
    // minutes, so the 60 checked below can only be the old summary.
    rig.clock.advance(std::chrono::hours(1));
    rig.monitor.sample();
    // First the pool, then the event loop: a result made by a worker can only be delivered once
    // the worker has finished. After both, a read started in spite of the denied access would have
    // shown up.
    BackgroundJobs::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.monitor.summary().minutesUntilNext, 60) << "the last summary stays after access is revoked";
    EXPECT_FALSE(log.warnings().isEmpty());
}

// At start the permission is decided by a search that may outlast the
// first sample: the monitor asks again by itself, without waiting for the
// next sample (a slow tick, 45 s later), and reads today once it is granted.
TEST(CalendarMonitor, APermissionUndecidedAtStartIsAskedAgainSoon)
{
    LogCapture log; // the fixture folder holds a broken file on purpose
    CalendarRig rig;
    rig.permission.events = AuthorizationStatus::notDetermined;
    // With the permission undecided this sample brings no summary, so the count stays at 0.
    rig.monitor.sample();
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.changes, 0);
    rig.permission.events = AuthorizationStatus::granted;
    // No second sample() is called here: the change has to come from the monitor's own retry, and
    // the wait gets a limit of its own for that.
    ASSERT_TRUE(waitUntil([&] { return rig.changes > 0; }, 10000));
    // The first change may rest on only part of the files; the count of 5 holds once the source
    // has given its last answer.
    ASSERT_TRUE(rig.sourceDone());
    EXPECT_EQ(rig.monitor.summary().eventsToday, 5);
}

TEST(RemindersMonitor, SummaryRules)
{
    const QDateTime now(QDate(2026, 3, 29), QTime(10, 0), berlin);
    const QDateTime start = now.date().startOfDay(berlin);
    // The next day's own midnight, not start plus 24 hours, which on this 23-hour day would be
    // 01:00 on the 30th.
    const QDateTime end = now.date().addDays(1).startOfDay(berlin);
    const auto todo = [](const char* title, const QDateTime& due) {
        return CalendarTodo {QString(), QString::fromUtf8(title), due};
    };
    const QList<CalendarTodo> todos {
        todo("Later today", now.addSecs(3600)),
        todo("", start.addSecs(-60)), // yesterday, no title
        todo("Midnight", start),
        todo("Tomorrow", end),
        todo("Last week", start.addDays(-7)),
    };
    // Today runs from start up to, but not including, end. What is due before start is overdue, so
    // "Midnight" counts for today and "Tomorrow", due exactly at end, counts for neither.
    const RemindersSummary summary = RemindersMonitor::summarize(todos, start, end, now);
    EXPECT_EQ(summary.overdue, 2);
    EXPECT_EQ(summary.dueToday, 2) << "00:00 today is today; tomorrow is not counted";
    // By due date the first three are "Last week", the untitled one and "Midnight". The untitled
    // one uses up its place, so "Later today" does not move up.
    EXPECT_EQ(summary.topTitles, QStringList({"Last week", "Midnight"}))
        << "the first three by due date, less the one without a title";
    EXPECT_EQ(summary.updated, now);
}

TEST(RemindersMonitor, FromTheFilesOnlyWithAccess)
{
    LogCapture log; // the fixture folder holds a broken file on purpose
    VirtualClock clock(QDateTime(QDate(2026, 3, 29), QTime(10, 0), berlin));
    FakeCalendarPermissionBackend permission;
    CalendarSource source([] { return QStringList {monitorFixture(QStringLiteral("calendar"))}; });
    RemindersMonitor monitor(source, permission, clock);
    QObject context;
    std::optional<RemindersSummary> delivered;
    monitor.sample(&context, [&](const RemindersSummary& s) { delivered = s; });
    ASSERT_TRUE(waitUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(delivered->overdue, 1) << "Pay rent; the completed and cancelled ones are not open";
    EXPECT_EQ(delivered->dueToday, 2) << "Call mom (a DATE due today) and Send report";
    EXPECT_EQ(delivered->topTitles, QStringList({"Pay rent", "Call mom", "Send report"}));

    permission.reminders = AuthorizationStatus::denied;
    bool called = false;
    monitor.sample(&context, [&](const RemindersSummary&) { called = true; });
    // Gives a read that was started after all the time to finish and deliver, so that called would
    // be set if the completion did run.
    BackgroundJobs::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called) << "without access the completion never runs";

    // Reminders are denied at this point, so the answer is no. The optional keeps "not answered
    // yet" apart from that no.
    std::optional<bool> answer;
    monitor.requestAccess([&](bool granted) { answer = granted; });
    EXPECT_FALSE(answer.has_value()) << "the answer comes later";
    ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
    EXPECT_FALSE(*answer);
    EXPECT_FALSE(log.warnings().isEmpty());
}
