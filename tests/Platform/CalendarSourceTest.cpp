#include "Platform/CalendarSource.h"
#include "support/MonitorFixtures.h"
#include "Platform/ICalendarFile.h"
#include "support/LogCapture.h"
#include "support/WaitUntil.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QTimeZone berlin("Europe/Berlin");

QDateTime berlinTime(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), berlin);
}

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Reads the events of one Berlin day from the given sources, waiting for the worker.
CalendarFetch eventsOn(const QStringList& sources, QDate day)
{
    CalendarSource source([sources] { return sources; });
    std::optional<CalendarFetch> result;
    QObject context;
    source.fetchEvents(day.startOfDay(berlin), day.addDays(1).startOfDay(berlin), &context,
        [&](const CalendarFetch& fetch) { result = fetch; });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    return result.value_or(CalendarFetch());
}

QStringList titlesAndStarts(const QList<CalendarOccurrence>& occurrences)
{
    QStringList list;
    for (const CalendarOccurrence& o : occurrences)
        list.append(o.title + QLatin1Char('@') + o.start.toUTC().toString(Qt::ISODate));
    list.sort();
    return list;
}

QByteArray fixtureText(const QString& name)
{
    QFile file(monitorFixture(QStringLiteral("calendar/") + name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

QList<CalendarOccurrence> occurrencesIn(const QString& fixture, const QDateTime& start, const QDateTime& end)
{
    const auto lock = ICalendarFile::lock();
    const ICalendarFile file(fixtureText(fixture));
    EXPECT_TRUE(file.isValid());
    return file.occurrences(start, end);
}

} // namespace

TEST(ICalendarFile, RecurringSeriesWithExceptionsAcrossTheClockChange)
{
    // A daily 09:30 Berlin standup: an EXDATE on the 28th, a cancelled
    // override on the 27th, an override on the 29th (the day the clocks go
    // forward) that moves it to 11:00.
    struct Case {
        QDate day;
        QStringList expected;
    };
    const Case cases[] = {
        {QDate(2026, 3, 26), {"Standup@2026-03-26T08:30:00Z"}}, // CET, +1
        {QDate(2026, 3, 27), {}}, // cancelled override
        {QDate(2026, 3, 28), {}}, // EXDATE
        {QDate(2026, 3, 29), {"Standup (moved)@2026-03-29T09:00:00Z"}}, // the override, CEST
        {QDate(2026, 3, 30), {"Standup@2026-03-30T07:30:00Z"}}, // CEST, +2
        {QDate(2026, 3, 19), {}}, // before the series
    };
    for (const Case& c : cases) {
        QList<CalendarOccurrence> all
            = occurrencesIn(QStringLiteral("work.ics"), c.day.startOfDay(berlin), c.day.addDays(1).startOfDay(berlin));
        QList<CalendarOccurrence> standups;
        for (const CalendarOccurrence& o : all) {
            if (o.uid == QLatin1String("standup@example.org"))
                standups.append(o);
        }
        EXPECT_EQ(titlesAndStarts(standups), c.expected) << qPrintable(c.day.toString(Qt::ISODate));
    }
}

TEST(ICalendarFile, LongRunningWeeklySeriesLandsOnItsDays)
{
    // Started in 2019 on Mondays and Wednesdays at 08:00 Berlin; the
    // iterator jumps ahead instead of walking seven years.
    const QList<CalendarOccurrence> week
        = occurrencesIn(QStringLiteral("work.ics"), berlinTime(2026, 3, 23, 0, 0), berlinTime(2026, 3, 30, 0, 0));
    QStringList weekly;
    for (const CalendarOccurrence& o : week) {
        if (o.uid == QLatin1String("weekly@example.org"))
            weekly.append(o.start.toTimeZone(berlin).toString(QStringLiteral("ddd HH:mm")) + QLatin1Char('-')
                + o.end.toTimeZone(berlin).toString(QStringLiteral("HH:mm")));
    }
    EXPECT_EQ(weekly, QStringList({"Mon 08:00-08:30", "Wed 08:00-08:30"}));
}

TEST(CalendarSource, OneDayOfEveryKindFromFilesAndAVdirFolder)
{
    LogCapture log;
    const CalendarFetch fetch = eventsOn({monitorFixture(QStringLiteral("calendar"))}, QDate(2026, 3, 29));

    EXPECT_EQ(fetch.invalidFiles, QStringList({monitorFixture(QStringLiteral("calendar/broken.ics"))}))
        << "the text file is reported";
    EXPECT_EQ(fetch.filesRead, 5) << "and every other file still counts";
    EXPECT_TRUE(log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("not an iCalendar file")));

    EXPECT_EQ(titlesAndStarts(fetch.events),
        QStringList({
            "Focus block@2026-03-29T12:00:00Z",
            "Holiday@2026-03-28T23:00:00Z", // midnight Berlin, still CET
            "Late party@2026-03-28T22:00:00Z", // began yesterday, ends at 01:00 today
            "Late sync@2026-03-29T21:30:00Z", // 23:30 CEST, inside the 23-hour day
            "Night call@2026-03-29T20:30:00Z", // runs past midnight
            "Standup (moved)@2026-03-29T09:00:00Z",
        }))
        << "no cancelled event, nothing from the 30th";

    for (const CalendarOccurrence& o : fetch.events) {
        EXPECT_EQ(o.allDay, o.title == QLatin1String("Holiday")) << qPrintable(o.title);
        EXPECT_EQ(o.transparent, o.title == QLatin1String("Focus block")) << qPrintable(o.title);
        if (o.allDay) {
            EXPECT_EQ(o.end, berlinTime(2026, 3, 30, 0, 0));
        }
    }
}

TEST(CalendarSource, OpenTodosWithADueDate)
{
    CalendarSource source([] { return QStringList {monitorFixture(QStringLiteral("calendar/tasks.ics"))}; });
    std::optional<CalendarFetch> result;
    QObject context;
    source.fetchTodos(berlin, &context, [&](const CalendarFetch& fetch) { result = fetch; });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    QStringList todos;
    for (const CalendarTodo& todo : result->todos)
        todos.append(todo.title + QLatin1Char('@') + todo.due.toUTC().toString(Qt::ISODate));
    EXPECT_EQ(todos,
        QStringList({"Pay rent@2026-03-27T23:00:00Z", "Call mom@2026-03-28T23:00:00Z",
            "Send report@2026-03-29T15:00:00Z", "Future@2026-03-29T22:00:00Z"}))
        << "completed, cancelled and undated to-dos are left out; DATE due dates are midnights in Berlin";
}

TEST(CalendarSource, RereadsAFileThatChangedAndForgetsOneThatWentAway)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cal.ics"));
    const auto write = [&](const QByteArray& summary) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260301T000000Z\r\n"
                   "DTSTART:20260329T100000Z\r\nDTEND:20260329T110000Z\r\nSUMMARY:"
            + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    };
    write("First");
    CalendarSource source([&] { return QStringList {dir.path()}; });
    QObject context;
    QStringList seen;
    const auto fetch = [&] {
        std::optional<CalendarFetch> result;
        source.fetchEvents(berlinTime(2026, 3, 29, 0, 0), berlinTime(2026, 3, 30, 0, 0), &context,
            [&](const CalendarFetch& f) { result = f; });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result ? titlesAndStarts(result->events) : QStringList();
    };
    EXPECT_EQ(fetch(), QStringList({"First@2026-03-29T10:00:00Z"}));
    write("Second, longer");
    EXPECT_EQ(fetch(), QStringList({"Second, longer@2026-03-29T10:00:00Z"}));
    QFile::remove(path);
    EXPECT_EQ(fetch(), QStringList());
}

TEST(CalendarSource, AnOlderReadNeverOverwritesANewerOne)
{
    // Two reads started back to back: both run, but only results in request
    // order are delivered, so the last delivered is the newest.
    CalendarSource source([] { return QStringList {monitorFixture(QStringLiteral("calendar/work.ics"))}; });
    QObject context;
    QList<int> delivered;
    for (int i = 1; i <= 3; ++i) {
        source.fetchEvents(berlinTime(2026, 3, 29, 0, 0), berlinTime(2026, 3, 30, 0, 0), &context,
            [&delivered, i](const CalendarFetch&) { delivered.append(i); });
    }
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty() && delivered.constLast() == 3; }));
    EXPECT_TRUE(std::is_sorted(delivered.begin(), delivered.end()));
}
