/*
 * Checks how events and to-dos are read from iCalendar files: directly through ICalendarFile,
 * through a CalendarReaderProcess, and through CalendarSource, which answers later by a callback.
 * A typical test gives a source its list of paths, asks for a window of time and waits until the
 * answer arrives. A slow read answers more than once, so the helpers take an answer with pending
 * files as unfinished and keep waiting. Many dates lie around 29 March 2026, when Berlin's clocks
 * go forward and the day has 23 hours. Tests with hostile files set the reader and its limits
 * before the first fetch, so that the read runs under them.
 */
#include "Platform/CalendarSource.h"
#include "Core/BackgroundJobs.h"
#include "Platform/ICalendarFile.h"
#include "support/FakeDesktopSources.h"
#include "support/LogCapture.h"
#include "support/MonitorFixtures.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <thread>

namespace {

// The expected UTC times depend on this zone's offsets: +1 hour until 01:00 UTC on 29 March 2026,
// +2 hours after it. So that day runs from 23:00 UTC on the 28th to 22:00 UTC on the 29th.
const QTimeZone berlin("Europe/Berlin");

// Takes wall clock time, so equal clock readings can lie at different UTC hours: midnight on 29
// March 2026 is 23:00 UTC the day before, midnight on the 30th is 22:00 UTC.
QDateTime berlinTime(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), berlin);
}

QDateTime utc(int y, int mo, int d, int h, int mi)
{
    return QDateTime(QDate(y, mo, d), QTime(h, mi), QTimeZone::utc());
}

// Keeps a read's last answer: a slow read answers first with what it has so far.
void keepLast(std::optional<CalendarFetch>& result, const CalendarFetch& fetch)
{
    // An answer with pending files leaves the result empty. Callers wait for the result to have a
    // value, so storing a partial answer here would end their wait too early.
    if (fetch.pendingFiles.isEmpty())
        result = fetch;
}

// Reads the events of one Berlin day from the given sources, waiting for the worker.
CalendarFetch eventsOn(const QStringList& sources, QDate day)
{
    CalendarSource source([sources] { return sources; });
    std::optional<CalendarFetch> result;
    QObject context;
    // The end is the next day's own midnight, not the start plus 24 hours. On 29 March 2026 adding
    // 24 hours would reach 01:00 on the 30th and let in events of the following day.
    source.fetchEvents(day.startOfDay(berlin), day.addDays(1).startOfDay(berlin), &context,
        [&](const CalendarFetch& fetch) { keepLast(result, fetch); });
    EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
    // After a timeout the expectation above has already failed. The empty fetch lets the caller go
    // on to its comparisons without reading an optional that has no value.
    return result.value_or(CalendarFetch());
}

// Flattens occurrences to "title@UTC start" and sorts them, so a comparison depends neither on the
// order in which files were read nor on the zone an event carries: 11:00 in Berlin on 29 March
// becomes 09:00:00Z. Duplicates stay in the list, so an event delivered twice fails the test.
// Expected lists must be written in the same sorted order, title first.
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
    // ASSERT_TRUE would not compile here, as it returns without a value. A file that can't be
    // opened is therefore recorded as a failure, and the caller gets an empty text.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << qPrintable(file.fileName());
    return file.readAll();
}

QList<CalendarOccurrence> occurrencesIn(const QString& fixture, const QDateTime& start, const QDateTime& end)
{
    // Taken before the file is parsed and declared first, so it is destroyed last: parsing,
    // expanding the series and destroying the file all happen while the lock object lives.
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
    // The standup keeps its wall clock time, so its UTC time shifts with the clocks: 09:30 is
    // 08:30 UTC on the 26th and 07:30 UTC on the 30th. The override at 11:00 on the 29th is
    // already summer time, hence 09:00 UTC.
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
            // The fixture holds other series too. An override shares the UID of its series, so
            // this filter also keeps "Standup (moved)", which a filter on the title "Standup"
            // would lose.
            if (o.uid == QLatin1String("standup@example.org"))
                standups.append(o);
        }
        // An empty expected list is a real check: a cancelled or excluded occurrence that came
        // through would show up as an extra entry.
        EXPECT_EQ(titlesAndStarts(standups), c.expected) << qPrintable(c.day.toString(Qt::ISODate));
    }
}

TEST(ICalendarFile, LongRunningWeeklySeriesLandsOnItsDays)
{
    // Started in 2019 on Mondays and Wednesdays at 08:00 Berlin; the
    // iterator jumps ahead instead of walking seven years.
    const QList<CalendarOccurrence> week
        = occurrencesIn(QStringLiteral("work.ics"), berlinTime(2026, 3, 23, 0, 0), berlinTime(2026, 3, 30, 0, 0));
    // The window ends at midnight on Monday the 30th, before that day's 08:00, so two occurrences
    // are left. The list is not sorted here, so Monday before Wednesday is part of what is
    // checked. Both ends are turned into Berlin time because the series is defined by its wall
    // clock time.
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
    // Must exist before the fetch, since the warning about the broken file is logged during the
    // read.
    LogCapture log;
    const CalendarFetch fetch = eventsOn({monitorFixture(QStringLiteral("calendar"))}, QDate(2026, 3, 29));

    EXPECT_EQ(fetch.invalidFiles, QStringList({monitorFixture(QStringLiteral("calendar/broken.ics"))}))
        << "the text file is reported";
    EXPECT_EQ(fetch.filesRead, 5) << "and every other file still counts";
    EXPECT_TRUE(log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("not an iCalendar file")));

    // An event belongs to the day if it overlaps the window from 23:00 UTC on the 28th to 22:00
    // UTC on the 29th; it need not start inside. "Late party" starts an hour before the window and
    // still counts, and "Late sync" starts half an hour before its end.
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
        // Comparing the flag with the title checks both directions: Holiday must be all-day and no
        // other event may be. The next line does the same for "Focus block" and transparency.
        EXPECT_EQ(o.allDay, o.title == QLatin1String("Holiday")) << qPrintable(o.title);
        EXPECT_EQ(o.transparent, o.title == QLatin1String("Focus block")) << qPrintable(o.title);
        if (o.allDay) {
            // The end of an all-day event is the midnight after it. Here that is 23 hours after
            // its start, so an end computed as start plus 24 hours would fail.
            EXPECT_EQ(o.end, berlinTime(2026, 3, 30, 0, 0));
        }
    }
}

TEST(CalendarSource, AFolderFloodedWithFilesLeavesTheOtherCalendarsTheirPlace)
{
    // One collection holds more files than a folder may give; the calendar
    // in the collection beside it (and a single file after both) still count.
    QTemporaryDir home;
    const QString store = home.filePath(QStringLiteral("calendars"));
    const QString flooded = store + QStringLiteral("/a-flood");
    QDir().mkpath(flooded);
    QDir().mkpath(store + QStringLiteral("/work"));
    // The bound is inclusive, so the folder gets one file more than the limit. The files stay
    // empty because the test asks for the list of paths and never for events.
    for (int i = 0; i <= CalendarSource::maxFilesPerFolder; ++i) {
        // Padding to six digits (000000.ics, 000001.ics) makes name order equal number order. The
        // folder's own name sorts before "work", so the flood comes ahead of the calendar that
        // must survive it.
        QFile file(flooded + QStringLiteral("/%1.ics").arg(i, 6, 10, QLatin1Char('0')));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString meeting = store + QStringLiteral("/work/meeting.ics");
    const QString single = home.filePath(QStringLiteral("single.ics"));
    for (const QString& path : {meeting, single}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }

    const QStringList files = CalendarSource::calendarFiles({store, single});
    // The limit counts per folder: the flooded one gives its maximum, and the meeting and the
    // single file add two. A limit over the whole list would have cut those two off.
    EXPECT_EQ(files.size(), CalendarSource::maxFilesPerFolder + 2);
    EXPECT_TRUE(files.contains(meeting));
    EXPECT_EQ(files.last(), single);
    EXPECT_EQ(files.filter(QStringLiteral("/a-flood/")).size(), CalendarSource::maxFilesPerFolder);
}

TEST(CalendarSource, AskersSharingOneSourceAreEachAnswered)
{
    // The agenda and the meeting line ask one source; a request of one made
    // while the other's waits must not push it out. (An asker's own waiting
    // request is replaced by its newer one.)
    LogCapture log; // the fixture folder holds a file that is not iCalendar
    CalendarSource source([] { return QStringList {monitorFixture(QStringLiteral("calendar"))}; });
    const QDate day(2026, 3, 29);
    QObject agenda;
    QObject meetings;
    QList<int> agendaAnswers;
    std::optional<CalendarFetch> meetingAnswer;
    // The context object tells the askers apart. Two calls with the same context are one asker's
    // older and newer request, calls with different contexts are independent.
    const auto ask = [&](QObject* context, const std::function<void(const CalendarFetch&)>& answer) {
        source.fetchEvents(day.startOfDay(berlin), day.addDays(1).startOfDay(berlin), context, answer);
    };
    ask(&agenda, [&](const CalendarFetch&) { agendaAnswers.append(1); });
    ask(&meetings, [&](const CalendarFetch& fetch) { keepLast(meetingAnswer, fetch); });
    // Made while the meeting line's request may still be waiting. This one may replace the
    // agenda's first request, but must leave the other asker's alone.
    ask(&agenda, [&](const CalendarFetch&) { agendaAnswers.append(2); });
    // The agenda's first answer may or may not arrive, depending on how far its read got before
    // the newer request. So the wait is for answer 2, and the check below asks that nothing older
    // came after it.
    EXPECT_TRUE(waitUntil([&] { return meetingAnswer.has_value() && agendaAnswers.contains(2); }));
    ASSERT_TRUE(meetingAnswer.has_value()) << "the meeting line's request was dropped";
    EXPECT_EQ(meetingAnswer->filesRead, 5);
    EXPECT_EQ(agendaAnswers.last(), 2);
}

TEST(CalendarSource, OpenTodosWithADueDate)
{
    CalendarSource source([] { return QStringList {monitorFixture(QStringLiteral("calendar/tasks.ics"))}; });
    std::optional<CalendarFetch> result;
    QObject context;
    // Berlin is the zone that gives a due date without a time its midnight: a to-do due on 28
    // March is due at 23:00 UTC on the 27th, one due on the 30th at 22:00 UTC on the 29th.
    source.fetchTodos(berlin, &context, [&](const CalendarFetch& fetch) { keepLast(result, fetch); });
    ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
    QStringList todos;
    for (const CalendarTodo& todo : result->todos)
        todos.append(todo.title + QLatin1Char('@') + todo.due.toUTC().toString(Qt::ISODate));
    // This list is not sorted by the test, so the order of the fetch is checked as well: the
    // earliest due date comes first.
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
        // The file object lives just for this call. Its destructor flushes and closes the file, so
        // the fetch that follows finds the whole new text.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260301T000000Z\r\n"
                   "DTSTART:20260329T100000Z\r\nDTEND:20260329T110000Z\r\nSUMMARY:"
            + summary + "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    };
    write("First");
    // One source serves the three fetches below. What it kept from an earlier read is exactly what
    // could wrongly come back, which a new source for each fetch would not show.
    CalendarSource source([&] { return QStringList {dir.path()}; });
    QObject context;
    QStringList seen;
    const auto fetch = [&] {
        std::optional<CalendarFetch> result;
        source.fetchEvents(berlinTime(2026, 3, 29, 0, 0), berlinTime(2026, 3, 30, 0, 0), &context,
            [&](const CalendarFetch& f) { keepLast(result, f); });
        EXPECT_TRUE(waitUntil([&] { return result.has_value(); }));
        return result ? titlesAndStarts(result->events) : QStringList();
    };
    EXPECT_EQ(fetch(), QStringList({"First@2026-03-29T10:00:00Z"}));
    // The new summary has a different length, so the two versions differ in size and not just in
    // their time stamps, which may lie very close together.
    write("Second, longer");
    EXPECT_EQ(fetch(), QStringList({"Second, longer@2026-03-29T10:00:00Z"}));
    QFile::remove(path);
    // The folder itself still exists and is simply empty now, so the answer must be an empty list
    // and not the events kept from the last read.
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
        // The number is captured by value because the callback runs after the loop has moved on.
        // The list is shared by reference, so it records the order of delivery across the
        // requests.
        source.fetchEvents(berlinTime(2026, 3, 29, 0, 0), berlinTime(2026, 3, 30, 0, 0), &context,
            [&delivered, i](const CalendarFetch&) { delivered.append(i); });
    }
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty() && delivered.constLast() == 3; }));
    // Gaps and repeats are allowed: 1, 3 or 3 alone passes, and so does 1, 1, 3 when a read
    // answers in parts. Just a smaller number after a larger one fails.
    EXPECT_TRUE(std::is_sorted(delivered.begin(), delivered.end()));
}

namespace {

// Small allowances, so a refused file costs the test a few seconds.
CalendarReaderProcess::Limits testLimits()
{
    // A file that keeps the processor busy uses up its 2 CPU seconds before the 4 seconds of wall
    // time, while one that merely waits uses no CPU and can meet only the wall time. 512 shifted
    // by 20 bits is 536,870,912 bytes, or 512 MiB, which bounds a file that keeps allocating.
    CalendarReaderProcess::Limits limits;
    limits.wallTimePerFile = std::chrono::milliseconds(4000);
    limits.cpuSecondsPerFile = 2;
    limits.maxAddressSpaceBytes = qint64(512) << 20;
    return limits;
}

// The harness's own limit: far beyond what any mended read takes, short of
// the time a read without limits spends on the hostile files.
constexpr int harnessLimitMs = 60000;

// Takes the caller's source, so what it remembers carries over from one call to the next. A
// timeout gives an empty optional and is not a failure by itself; the caller has to check for it.
std::optional<CalendarFetch> readDay(CalendarSource& source, QDate day)
{
    std::optional<CalendarFetch> result;
    QObject context;
    source.fetchEvents(day.startOfDay(berlin), day.addDays(1).startOfDay(berlin), &context,
        [&](const CalendarFetch& fetch) { keepLast(result, fetch); });
    waitUntil([&] { return result.has_value(); }, harnessLimitMs);
    return result;
}

} // namespace

TEST(CalendarSource, AHostileFileNeitherHangsTheReadNorHidesTheOtherCalendars)
{
    struct Case {
        const char* file;
        bool refused;
        QStringList ownEvents; // of the hostile file itself, when it is read
    };
    const Case cases[] = {
        {"no-date-matches.ics", true, {}}, // libical searches for ever
        {"zone-changes-every-minute.ics", true, {}}, // the zone's changes fill memory
        {"nul-byte.ics", false, {"Dentist@2026-03-29T08:00:00Z"}}, // read past the NUL
    };
    for (const Case& c : cases) {
        LogCapture log;
        // Both paths are declared before the source, whose callback refers to them, so they
        // outlive it. The hostile file is listed first, ahead of the calendar that must still
        // show.
        const QString hostile = monitorFixture(QStringLiteral("hostile/") + QLatin1String(c.file));
        const QString work = monitorFixture(QStringLiteral("calendar/work.ics"));
        CalendarSource source([&] { return QStringList {hostile, work}; });
        source.setReader(CalendarReaderProcess::defaultProgram(), testLimits());
        const std::optional<CalendarFetch> fetch = readDay(source, QDate(2026, 3, 29));
        ASSERT_TRUE(fetch.has_value()) << c.file << ": the read did not come back";

        // These are the UIDs of the events in the hostile files. Sorting occurrences by them shows
        // which of the two files each one came from.
        const QStringList hostileUids {"never@example.org", "flicker@example.org", "nul@example.org"};
        QStringList fromWork;
        QStringList fromHostile;
        for (const CalendarOccurrence& o : fetch->events) {
            const QString entry = o.title + QLatin1Char('@') + o.start.toUTC().toString(Qt::ISODate);
            (hostileUids.contains(o.uid) ? fromHostile : fromWork).append(entry);
        }
        EXPECT_TRUE(fromWork.contains(QStringLiteral("Standup (moved)@2026-03-29T09:00:00Z")))
            << c.file << ": the other calendar still shows";
        EXPECT_EQ(fetch->refusedFiles, c.refused ? QStringList {hostile} : QStringList()) << c.file;
        // For a refused file the expected list is empty, so events found before it was given up
        // must not leak into the answer.
        EXPECT_EQ(fromHostile, c.ownEvents) << c.file;
        if (c.refused) {
            const QString warnings = log.warnings().join(QLatin1Char('\n'));
            // Counts the word in the joined text of the captured warnings, so a second line about
            // the refusal fails the test even if it is worded differently.
            EXPECT_EQ(warnings.count(QLatin1String("refused")), 1) << c.file << ": logged once\n"
                                                                   << qPrintable(warnings);
            EXPECT_TRUE(warnings.contains(hostile)) << c.file << ": the log names the file";

            // The next read does not try it again, nor log it again.
            const qsizetype logged = log.warnings().size();
            // Goes through the same source, since the refusal has to be remembered between the two
            // reads. The file is still named as refused in the new answer, although nothing more
            // is logged.
            const std::optional<CalendarFetch> again = readDay(source, QDate(2026, 3, 29));
            ASSERT_TRUE(again.has_value());
            EXPECT_EQ(again->refusedFiles, QStringList {hostile});
            EXPECT_EQ(log.warnings().size(), logged);
        }
    }
}

TEST(CalendarSource, ACalendarBesideAHostileOneShowsWhileTheHostileOneIsRead)
{
    // Files are read in name order, the work calendar before or after a
    // file that holds the reader until its allowance runs out: the hostile
    // one is put off after a short first try, so the work calendar shows
    // either way, and then given its whole allowance.
    struct Case {
        const char* name;
        QString work;
        QString hostile;
    };
    const Case cases[] = {
        {"work first", QStringLiteral("a-work.ics"), QStringLiteral("b-never.ics")},
        {"hostile first", QStringLiteral("b-work.ics"), QStringLiteral("a-never.ics")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString work = dir.filePath(c.work);
        const QString hostile = dir.filePath(c.hostile);
        // The fixtures are copied so that they can be renamed: the names alone decide which file
        // comes first in the folder.
        ASSERT_TRUE(QFile::copy(monitorFixture(QStringLiteral("calendar/work.ics")), work));
        ASSERT_TRUE(QFile::copy(monitorFixture(QStringLiteral("hostile/no-date-matches.ics")), hostile));

        LogCapture log; // the hostile file is refused
        CalendarSource source([&] { return QStringList {dir.path()}; });
        source.setReader(CalendarReaderProcess::defaultProgram(), testLimits());
        QObject context;
        QList<CalendarFetch> answers;
        const QDate day(2026, 3, 29);
        // Collects each answer instead of using keepLast, because the partial answer is what this
        // test is about.
        source.fetchEvents(day.startOfDay(berlin), day.addDays(1).startOfDay(berlin), &context,
            [&](const CalendarFetch& fetch) { answers.append(fetch); });
        ASSERT_TRUE(waitUntil(
            [&] { return !answers.isEmpty() && answers.constLast().pendingFiles.isEmpty(); }, harnessLimitMs));

        ASSERT_GE(answers.size(), 2) << "the work calendar waited for the hostile file";
        // The references to the first and last answer stay valid because nothing below runs the
        // event loop, so no further answer can be appended to the list.
        const CalendarFetch& first = answers.constFirst();
        EXPECT_TRUE(titlesAndStarts(first.events).contains(QStringLiteral("Standup (moved)@2026-03-29T09:00:00Z")));
        EXPECT_EQ(first.pendingFiles, QStringList {hostile});
        EXPECT_TRUE(first.refusedFiles.isEmpty()) << "answered only after the hostile file was given up";
        EXPECT_EQ(first.filesRead, 1);

        const CalendarFetch& last = answers.constLast();
        EXPECT_EQ(last.refusedFiles, QStringList {hostile});
        // Giving up the hostile file must change nothing in the events: the final answer neither
        // loses the work calendar nor gains anything.
        EXPECT_EQ(titlesAndStarts(last.events), titlesAndStarts(first.events));
        EXPECT_EQ(log.warnings().filter(QStringLiteral("calendar file refused")).size(), 1);
        // The whole allowance is 2 CPU seconds or 4 seconds of wall time. A message speaking of 1
        // second would come from the short first try, which is meant to put the file off and not
        // to refuse it.
        EXPECT_FALSE(log.warnings()
                         .filter(QStringLiteral("calendar file refused"))
                         .first()
                         .contains(QStringLiteral("longer than 1 s")))
            << "refused only after the whole allowance";
    }
}

// Two askers (the meeting line and the wellbeing watch) share one reader:
// the second one's answer does not wait for the first one's slow file.
TEST(CalendarSource, AnotherAskerIsAnsweredBeforeASlowFileGetsItsWholeAllowance)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString hostile = dir.filePath(QStringLiteral("a-never.ics"));
    ASSERT_TRUE(QFile::copy(monitorFixture(QStringLiteral("calendar/work.ics")), dir.filePath("b-work.ics")));
    ASSERT_TRUE(QFile::copy(monitorFixture(QStringLiteral("hostile/no-date-matches.ics")), hostile));

    LogCapture log; // the hostile file is refused
    CalendarSource source([&] { return QStringList {dir.path()}; });
    source.setReader(CalendarReaderProcess::defaultProgram(), testLimits());
    QObject day;
    QObject hours;
    QList<CalendarFetch> dayAnswers;
    QList<CalendarFetch> hourAnswers;
    source.fetchEvents(QDate(2026, 3, 29).startOfDay(berlin), QDate(2026, 3, 30).startOfDay(berlin), &day,
        [&](const CalendarFetch& fetch) { dayAnswers.append(fetch); });
    // The second window runs from 10:00 to 14:00 in Berlin, so the standup moved to 11:00 lies
    // inside it. It is asked for right after the first request, before the event loop can deliver
    // anything.
    source.fetchEvents(utc(2026, 3, 29, 8, 0), utc(2026, 3, 29, 12, 0), &hours,
        [&](const CalendarFetch& fetch) { hourAnswers.append(fetch); });
    ASSERT_TRUE(waitUntil(
        [&] {
            // Both askers need their final answer before the checks, since the refusal and its
            // single log line are known only then.
            return !dayAnswers.isEmpty() && dayAnswers.constLast().pendingFiles.isEmpty() && !hourAnswers.isEmpty()
                && hourAnswers.constLast().pendingFiles.isEmpty();
        },
        harnessLimitMs));
    ASSERT_GE(hourAnswers.size(), 2);
    EXPECT_TRUE(titlesAndStarts(hourAnswers.constFirst().events)
                    .contains(QStringLiteral("Standup (moved)@2026-03-29T09:00:00Z")));
    EXPECT_EQ(hourAnswers.constFirst().pendingFiles, QStringList {hostile})
        << "the second asker waited for the first one's slow file";
    EXPECT_EQ(hourAnswers.constLast().refusedFiles, QStringList {hostile});
    // Both askers learn of the refusal, but it is logged once for the source and not once for each
    // of them.
    EXPECT_EQ(log.warnings().filter(QStringLiteral("calendar file refused")).size(), 1);
}

TEST(CalendarSource, FoldersTakeTurnsWhenRead)
{
    struct Case {
        const char* name;
        QStringList files;
        QStringList order;
    };
    // Each folder gives one file per round, in the order in which the folders first appear, and
    // drops out when it is empty: a1, b1, a2, b2, then a3 alone. Files lying directly in "/h" form
    // a folder like any other. Within a folder the given order is kept and not sorted, as the case
    // with 2 before 1 shows.
    const Case cases[] = {
        {"a full folder beside a small one", {"/c/a/1.ics", "/c/a/2.ics", "/c/a/3.ics", "/c/b/1.ics", "/c/b/2.ics"},
            {"/c/a/1.ics", "/c/b/1.ics", "/c/a/2.ics", "/c/b/2.ics", "/c/a/3.ics"}},
        {"single files and a folder", {"/h/one.ics", "/c/a/1.ics", "/c/a/2.ics", "/h/two.ics"},
            {"/h/one.ics", "/c/a/1.ics", "/h/two.ics", "/c/a/2.ics"}},
        {"one folder", {"/c/a/2.ics", "/c/a/1.ics"}, {"/c/a/2.ics", "/c/a/1.ics"}},
        {"nothing", {}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalendarSource::readingOrder(c.files), c.order) << c.name;
}

TEST(CalendarSource, ACalendarsColourIsItsOwnElseItsVdirFolders)
{
    // Says what is created at the path "color" inside the collection: nothing, a regular file, a
    // directory or a named pipe.
    enum class Colour { none, file, folder, fifo };
    const struct {
        const char* name;
        QByteArray calendarProps;
        Colour folder;
        QByteArray folderText;
        QString expected;
    } cases[] = {
        {"no colour anywhere", {}, Colour::none, {}, QString()},
        {"the folder's", {}, Colour::file, "#3a7bd5\n", QStringLiteral("#3A7BD5")},
        {"the folder's with alpha", {}, Colour::file, "#3A7BD5FF", QStringLiteral("#3A7BD5")},
        {"a folder colour that is no colour", {}, Colour::file, "not a colour", QString()},
        {"the calendar's own wins", "X-APPLE-CALENDAR-COLOR:#FF0000FF\r\n", Colour::file, "#00FF00",
            QStringLiteral("#FF0000")},
        {"the calendar's own as a CSS name", "COLOR:teal\r\n", Colour::none, {}, QStringLiteral("#008080")},
        // A pipe would keep a reader that opened it waiting for a writer.
        {"a pipe named color", {}, Colour::fifo, {}, QString()},
        {"a folder named color", {}, Colour::folder, {}, QString()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString collection = dir.filePath(QStringLiteral("personal"));
        ASSERT_TRUE(QDir().mkpath(collection));
        const QString colourPath = collection + QStringLiteral("/color");
        if (c.folder == Colour::file) {
            QFile colour(colourPath);
            ASSERT_TRUE(colour.open(QIODevice::WriteOnly));
            colour.write(c.folderText);
        } else if (c.folder == Colour::fifo) {
            // Opening a pipe for reading normally blocks until something opens it for writing, and
            // nothing does here. A reader that opened it without looking at its type first would
            // use up its allowance.
            ASSERT_EQ(::mkfifo(QFile::encodeName(colourPath).constData(), 0600), 0);
        } else if (c.folder == Colour::folder) {
            ASSERT_TRUE(QDir().mkpath(colourPath));
        }
        QFile ics(collection + QStringLiteral("/a.ics"));
        ASSERT_TRUE(ics.open(QIODevice::WriteOnly));
        ics.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n" + c.calendarProps
            + "BEGIN:VEVENT\r\nUID:a\r\nDTSTAMP:20260301T000000Z\r\nDTSTART:20260329T100000Z\r\n"
              "DTEND:20260329T110000Z\r\nSUMMARY:A\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
        // Written data may still sit in the buffer, and this object lives on until the end of the
        // round. Without closing it, the reader could find an empty or cut-off calendar.
        ics.close();
        CalendarSource source([&] { return QStringList {dir.path()}; });
        source.setReader(CalendarReaderProcess::defaultProgram(), testLimits());
        const std::optional<CalendarFetch> fetch = readDay(source, QDate(2026, 3, 29));
        ASSERT_TRUE(fetch.has_value());
        // An unusable "color" entry may cost the calendar its colour but not its events, so the
        // file must not be refused.
        EXPECT_TRUE(fetch->refusedFiles.isEmpty());
        ASSERT_EQ(fetch->events.size(), 1);
        // Colours come back as "#" and six upper-case digits: "#3a7bd5" is raised to upper case,
        // "#3A7BD5FF" loses its last two digits, and "teal" becomes "#008080". An expected null
        // string also matches an empty one.
        EXPECT_EQ(fetch->events.first().calendarColor, c.expected);
    }
}

TEST(CalendarSource, APerSecondSeriesFromLongAgoStillHasToday)
{
    // Every seven seconds since 2020-01-01 10:00:03 UTC: the day starts at
    // 23:00:01 UTC (the first step of the grid after midnight in Berlin).
    // The reader finds all of the day's occurrences, quickly.
    CalendarReaderProtocol::Request request;
    // The request goes straight to the reader process, so the result shows what the reader itself
    // finds, before CalendarSource leaves out a flooded day.
    request.kind = CalendarReaderProtocol::Kind::events;
    request.start = QDate(2026, 3, 29).startOfDay(berlin);
    request.end = QDate(2026, 3, 30).startOfDay(berlin);
    request.floatingZone = berlin;
    request.files = {monitorFixture(QStringLiteral("hostile/every-seven-seconds-since-2020.ics"))};
    const std::atomic<bool> cancel {false};
    const QList<CalendarReaderProcess::FileOutcome> outcomes
        = CalendarReaderProcess::read(CalendarReaderProcess::defaultProgram(), request, testLimits(), cancel);
    ASSERT_EQ(outcomes.size(), 1);
    ASSERT_EQ(outcomes.first().outcome, CalendarReaderProcess::Outcome::read) << qPrintable(outcomes.first().reason);
    QList<QDateTime> starts;
    for (const CalendarOccurrence& o : outcomes.first().events)
        starts.append(o.start);
    std::sort(starts.begin(), starts.end());
    ASSERT_FALSE(starts.isEmpty()) << "today's occurrences were not found";
    // From the series' start to this second are 196,865,998 seconds, which is 28,123,714 steps of
    // seven. Walking them one by one is what the reader has to avoid.
    EXPECT_EQ(starts.first(), utc(2026, 3, 28, 23, 0).addSecs(1));
    // The starts lie at second 1, 8, 15 and so on of a day of 82,800 seconds. The last is at 1 + 7
    // * 11,828 = 82,797, which makes 11,829 of them, the same as 82,800 / 7 rounded down plus one.
    EXPECT_EQ(starts.size(), 82800 / 7 + 1) << "one every seven seconds through the 23-hour day";
}

// A calendar that floods a day (the series above) is left out of that day,
// once logged by name; an ordinary calendar beside it keeps its meeting,
// and so does a busy but ordinary day of one file.
TEST(CalendarSource, AFloodedDayOfOneCalendarLeavesTheOthersTheirMeetings)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto write = [&dir](const QString& name, const QByteArray& events) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\n" + events + "END:VCALENDAR\r\n");
        return file.fileName();
    };
    const QString flood = monitorFixture(QStringLiteral("hostile/every-seven-seconds-since-2020.ics"));
    write(QStringLiteral("work.ics"),
        "BEGIN:VEVENT\r\nUID:standup\r\nDTSTAMP:20260301T000000Z\r\nDTSTART:20260329T080000Z\r\n"
        "DTEND:20260329T081500Z\r\nSUMMARY:Standup\r\nEND:VEVENT\r\n");
    // Every ten minutes through the day: busy, not a flood.
    write(QStringLiteral("rooms.ics"),
        "BEGIN:VEVENT\r\nUID:slot\r\nDTSTAMP:20260301T000000Z\r\nDTSTART:20260328T230000Z\r\n"
        "DURATION:PT5M\r\nRRULE:FREQ=MINUTELY;INTERVAL=10;COUNT=138\r\nSUMMARY:Slot\r\nEND:VEVENT\r\n");
    // The flooding fixture is listed on its own, ahead of the folder with the two ordinary
    // calendars. The 138 slots at ten minutes fill exactly 23 hours and stay below the 200 events
    // a day named in the warning; the flood has 11,829.
    CalendarSource source([&] { return QStringList {flood, dir.path()}; });
    source.setReader(CalendarReaderProcess::defaultProgram(), testLimits());
    LogCapture log;
    const std::optional<CalendarFetch> fetch = readDay(source, QDate(2026, 3, 29));
    ASSERT_TRUE(fetch.has_value());
    QStringList titles;
    for (const CalendarOccurrence& o : fetch->events)
        titles.append(o.title);
    EXPECT_EQ(titles.count(QStringLiteral("Tick")), 0);
    EXPECT_EQ(titles.count(QStringLiteral("Standup")), 1);
    EXPECT_EQ(titles.count(QStringLiteral("Slot")), 138);
    const auto floodLines = [&log] { return log.warnings().filter(QStringLiteral("more than 200 events a day")); };
    // Has to be an ASSERT, as the next line takes the first element of this list.
    ASSERT_EQ(floodLines().size(), 1);
    EXPECT_TRUE(floodLines().first().contains(flood));

    // The meeting line's window, asked next, finds the same: logged once.
    std::optional<CalendarFetch> hours;
    QObject context;
    // Five hours still hold more than 2,500 occurrences of the series, so the shorter window is
    // flooded too. The standup at 08:00 UTC lies inside it and must stay.
    source.fetchEvents(utc(2026, 3, 29, 7, 0), utc(2026, 3, 29, 12, 0), &context,
        [&](const CalendarFetch& answer) { keepLast(hours, answer); });
    ASSERT_TRUE(waitUntil([&] { return hours.has_value(); }, harnessLimitMs));
    EXPECT_EQ(titlesAndStarts(hours->events).filter(QStringLiteral("Tick")).size(), 0);
    EXPECT_EQ(titlesAndStarts(hours->events).filter(QStringLiteral("Standup")).size(), 1);
    EXPECT_EQ(floodLines().size(), 1);
}

TEST(CalendarSource, AnOverlongLineIsDroppedAndTheRestRead)
{
    // A parameter list of quoted values costs libical time that grows with
    // the square of the line's length.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("long.ics")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:x\r\nBEGIN:VEVENT\r\nUID:long\r\nDTSTAMP:20260301T000000Z\r\n"
               "DTSTART:20260329T100000Z\r\nSUMMARY:Kept\r\nX-LONG;P=");
    // Four bytes repeated 2,097,152 times give 8 MiB without a line break, so it is one single
    // property line. The piece written after it completes the line and closes the event, which
    // must still be recognised once the long line is gone.
    file.write(QByteArray("\"a\",").repeated(2 * 1024 * 1024));
    file.write("\"b\":v\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n");
    file.close();
    CalendarSource source([&] { return QStringList {dir.path()}; });
    CalendarReaderProcess::Limits limits = testLimits();
    // Both time allowances are raised to 60 seconds, so the tight test limits don't decide the
    // outcome on a slow machine. The address space stays at 512 MiB.
    limits.wallTimePerFile = std::chrono::milliseconds(harnessLimitMs);
    limits.cpuSecondsPerFile = harnessLimitMs / 1000;
    source.setReader(CalendarReaderProcess::defaultProgram(), limits);
    const std::optional<CalendarFetch> fetch = readDay(source, QDate(2026, 3, 29));
    ASSERT_TRUE(fetch.has_value()) << "the read did not come back";
    EXPECT_EQ(titlesAndStarts(fetch->events), QStringList({"Kept@2026-03-29T10:00:00Z"}));
    EXPECT_TRUE(fetch->refusedFiles.isEmpty());
}

TEST(CalendarSource, StopsAReadAtOnceWhenDestroyedAndLeavesTheSharedPoolAlone)
{
    // One thread in the shared pool: a calendar read holding it would starve
    // the battery, Wi-Fi and storage readers.
    const int threads = BackgroundJobs::pool().maxThreadCount();
    // With a single thread, the small job started below can run only if the calendar read does not
    // occupy this pool. The old thread count is put back afterwards, because the pool is shared
    // with the rest of the process.
    BackgroundJobs::pool().setMaxThreadCount(1);
    auto source = std::make_unique<CalendarSource>(
        [] { return QStringList {monitorFixture(QStringLiteral("hostile/no-date-matches.ics"))}; });
    CalendarReaderProcess::Limits limits = testLimits();
    // Thirty minutes of wall time and 1,800 CPU seconds lie far beyond the test's own waits, so
    // running out of allowance cannot be what ends the read.
    limits.wallTimePerFile = std::chrono::minutes(30);
    limits.cpuSecondsPerFile = 1800;
    source->setReader(CalendarReaderProcess::defaultProgram(), limits);
    QObject context;
    bool delivered = false;
    source->fetchEvents(berlinTime(2026, 3, 29, 0, 0), berlinTime(2026, 3, 30, 0, 0), &context,
        [&](const CalendarFetch&) { delivered = true; });

    std::atomic<bool> sharedPoolRan {false};
    BackgroundJobs::pool().start([&] { sharedPoolRan = true; });
    EXPECT_TRUE(waitUntil([&] { return sharedPoolRan.load(); }, harnessLimitMs));
    BackgroundJobs::pool().setMaxThreadCount(threads);

    // Give the reader time to be deep in the file, then drop the source: it
    // must not wait out the file's allowance.
    QThread::msleep(500);
    std::atomic<bool> destroyed {false};
    // The source is destroyed on a thread of its own so that this one can time it. If the
    // destructor hung, the test would report that after 60 seconds instead of hanging with it.
    std::thread destroyer([&] {
        source.reset();
        destroyed = true;
    });
    const bool stopped = waitUntil([&] { return destroyed.load(); }, harnessLimitMs);
    EXPECT_TRUE(stopped) << "destroying the source waited for the reader";
    // A std::thread that is still joinable when destroyed ends the whole program, so it must be
    // joined or detached on both paths. Joining is done just when the destructor is known to have
    // finished.
    if (stopped)
        destroyer.join();
    else
        destroyer.detach();
    // An answer already queued for this thread would be delivered now, so a late callback is
    // caught by the check below and not missed.
    QCoreApplication::processEvents();
    EXPECT_FALSE(delivered);
}

TEST(CalendarSource, AsksTheReaderOnlyForWhatMayHaveChanged)
{
    // The desktop's calendars have no change stamp and each read of them
    // starts a reader process: they are asked again after a change, after
    // the safety interval, and for a day (or other window) not kept; a file
    // only when it changed or for a window not kept.
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.filePath(QStringLiteral("calendars"));
    const QString file = folder + QStringLiteral("/home.ics");
    ASSERT_TRUE(QDir().mkpath(folder));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    }
    // Old stamps, so the change watch has nothing to catch up on.
    const timeval hourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    // Done after the file is written and closed, since writing renews the file's time stamp and
    // creating the file renews the folder's.
    ASSERT_EQ(::utimes(QFile::encodeName(file).constData(), hourAgo), 0);
    ASSERT_EQ(::utimes(QFile::encodeName(folder).constData(), hourAgo), 0);

    const QString log = dir.filePath(QStringLiteral("reader.log"));
    // Set before the first fetch because a child process gets a copy of the environment as it is
    // when the process starts.
    qputenv("KIVO_READER_LOG", QFile::encodeName(log));
    FakeDesktopSources desktop;
    desktop.calendars = {QStringLiteral("eds:calendar/work")};
    desktop.served = dir.filePath(QStringLiteral("evolution"));
    VirtualClock clock(berlinTime(2026, 3, 29, 10, 0));
    CalendarSource source([file] { return QStringList {file}; }, &desktop, &clock);
    // A substitute reader takes the place of the real one. The log it leaves holds the sources it
    // was asked for, which shows whether it ran and what was requested.
    source.setReader(qEnvironmentVariable("KIVO_TOOLS_DIR") + QStringLiteral("/tool_counting_ical_reader"),
        CalendarReaderProcess::Limits());

    const QString both = file + QStringLiteral(" eds:calendar/work");
    const QString work = QStringLiteral("eds:calendar/work");
    enum class Ask { day, twoDays, nextDay };
    struct Step {
        const char* what;
        int minutes; // after 10:00
        Ask ask;
        bool listChanged;
        QString read; // the reader's request, empty when not started
    };
    // The minutes count from 10:00 and not from the step before, and each step relies on what
    // earlier ones left behind, so the order matters. At 15 minutes the service's answer for the
    // day dates from minute 0 and is asked again, while the unchanged file is not. At 16 it is a
    // minute old, but the list changed. 14 * 60 + 1 minutes lead to 00:01 on the 30th.
    const Step steps[] = {
        {"first read", 0, Ask::day, false, both},
        {"the same day again", 5, Ask::day, false, QString()},
        {"another window", 6, Ask::twoDays, false, both},
        {"the first window is still kept", 7, Ask::day, false, QString()},
        {"the second one too", 8, Ask::twoDays, false, QString()},
        {"the service's answer is old", 15, Ask::day, false, work},
        {"the service's list changed", 16, Ask::day, true, work},
        {"nothing new", 20, Ask::day, false, QString()},
        {"after midnight, the new day", 14 * 60 + 1, Ask::nextDay, false, both},
    };
    QObject context;
    for (const Step& step : steps) {
        clock.setWallClock(berlinTime(2026, 3, 29, 10, 0).addSecs(step.minutes * 60));
        if (step.listChanged)
            Q_EMIT desktop.sourcesChanged();
        const QDate day(2026, 3, step.ask == Ask::nextDay ? 30 : 29);
        const QDateTime start = day.startOfDay(berlin);
        const QDateTime end = day.addDays(step.ask == Ask::twoDays ? 2 : 1).startOfDay(berlin);
        // Removed before each fetch, so a missing log means that the reader was not started. The
        // text read below is then empty, which is what such steps expect.
        QFile::remove(log);
        std::optional<CalendarFetch> result;
        source.fetchEvents(start, end, &context, [&](const CalendarFetch& fetch) { keepLast(result, fetch); });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); })) << step.what;
        QFile written(log);
        const QString read
            = written.open(QIODevice::ReadOnly) ? QString::fromUtf8(written.readAll()).trimmed() : QString();
        EXPECT_EQ(read, step.read) << step.what;
        // Kept or read, the answer is the one for the window asked.
        QStringList titles;
        for (const CalendarOccurrence& event : result->events) {
            // The substitute's events start one hour after the window asked for, so events kept
            // for the 29th would fail the step that asks for the 30th.
            EXPECT_EQ(event.start, start.addSecs(3600)) << step.what;
            titles.append(event.title);
        }
        // There is one event for each source, titled with its name. So both must be in the answer,
        // the file's first, even when the reader was asked for one of them or for nothing and the
        // rest came from what was kept.
        EXPECT_EQ(titles.join(QLatin1Char(' ')), both) << step.what;
    }
    // Tests in this program share one environment, so the variable must not stay set for those
    // that run later.
    qunsetenv("KIVO_READER_LOG");
}
