/*
 * Follows the agenda from calendar files to the text on screen. The timeline tests check the
 * wording, the choice of rows and the progress as plain functions of a given time. The loader
 * tests write .ics files to a temporary folder, read them through the calendar source and reduce
 * them to one day's events. The widget tests put such results into the store and read the shown
 * texts back, and the last tests cover finding and starting the desktop's calendar application.
 * Times are fixed in the Berlin zone, so the results do not depend on the machine's clock or zone.
 */
#include "EverydayTestSupport.h"
#include "Features/Everyday/AgendaLoader.h"
#include "Features/Everyday/AgendaTimeline.h"
#include "Features/Everyday/AgendaWidget.h"
#include "Features/Everyday/EverydayStore.h"
#include "Platform/CalendarSource.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetViewContext.h"
#include "Surface/WidgetViewFactory.h"
#include "support/ProgramViews.h"
#include "support/WaitUntil.h"

#include "support/AppTestPrinters.h"
#include "support/LogCapture.h"
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QTimeZone kBerlin(QByteArray("Europe/Berlin"));

// The year is fixed because some tests rely on the dates of the clock changes in 2026: 29 March
// and 25 October.
QDateTime berlin(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), kBerlin);
}

// Pass std::nullopt as the title for an event without one; leaving the argument out gives it the
// title "Event".
AgendaEvent event(const QString& id, const QDateTime& start, const QDateTime& end,
    std::optional<QString> title = QStringLiteral("Event"))
{
    return AgendaEvent {id, start, end, title, std::nullopt};
}

TEST(AgendaTimeline, RelativeAndDurationWording)
{
    const QDateTime now = berlin(3, 2, 9, 0);
    // Time until a start rounds up to whole minutes and never goes below one: 0 and -60 seconds
    // both read "1 min". One second past 59 minutes becomes 60 and so reads "1h".
    const struct {
        qint64 seconds;
        const char* text;
    } relative[] = {{30, "1 min"}, {0, "1 min"}, {-60, "1 min"}, {59 * 60, "59 min"}, {59 * 60 + 1, "1h"},
        {61 * 60, "1h 1m"}, {75 * 60, "1h 15m"}, {120 * 60, "2h"}};
    for (const auto& c : relative)
        EXPECT_EQ(AgendaTimeline::relative(now, now.addSecs(c.seconds)), QString::fromLatin1(c.text)) << c.seconds;
    // Lengths round to the nearest minute instead, so 29 seconds are "0 min" and 30 are "1 min".
    const struct {
        qint64 seconds;
        const char* text;
    } duration[] = {{0, "0 min"}, {29, "0 min"}, {30, "1 min"}, {45 * 60, "45 min"}, {60 * 60, "1 hr"},
        {90 * 60, "1 hr 30 min"}, {125 * 60, "2 hr 5 min"}};
    for (const auto& c : duration)
        EXPECT_EQ(AgendaTimeline::duration(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

TEST(AgendaTimeline, SecondLinesAndProgress)
{
    const QDateTime now = berlin(3, 2, 9, 0);
    const AgendaEvent soon = event("a", now.addSecs(20 * 60), now.addSecs(65 * 60));
    // A start 20 minutes off is told as a countdown, while one a full hour off gives the end time
    // instead: 10:00 plus 45 minutes is 10:45.
    EXPECT_EQ(AgendaTimeline::meta(soon, false, now, true, kBerlin), QStringLiteral("45 min · in 20 min"));
    const AgendaEvent inAnHour = event("b", now.addSecs(3600), now.addSecs(3600 + 45 * 60));
    EXPECT_EQ(AgendaTimeline::meta(inAnHour, false, now, true, kBerlin), QStringLiteral("45 min · until 10:45"));
    // The fourth argument chooses the 24-hour clock; without it the same end time carries AM or
    // PM.
    EXPECT_EQ(AgendaTimeline::meta(inAnHour, false, now, false, kBerlin), QStringLiteral("45 min · until 10:45 AM"));
    const AgendaEvent running = event("c", now, now.addSecs(25 * 60));
    EXPECT_EQ(AgendaTimeline::meta(running, true, now, true, kBerlin), QStringLiteral("Ends in 25 min"));

    EXPECT_DOUBLE_EQ(AgendaTimeline::progress(running, now), 0);
    // 5 of 25 minutes is 0.2.
    EXPECT_DOUBLE_EQ(AgendaTimeline::progress(running, now.addSecs(5 * 60)), 0.2);
    // A 30-second event 15 seconds in counts over a whole minute.
    EXPECT_DOUBLE_EQ(AgendaTimeline::progress(event("d", now, now.addSecs(30)), now.addSecs(15)), 0.25);
    // Times after the end and before the start are held at 1 and 0, so a bar drawn from this value
    // never runs over.
    EXPECT_DOUBLE_EQ(AgendaTimeline::progress(running, now.addSecs(3600)), 1);
    EXPECT_DOUBLE_EQ(AgendaTimeline::progress(running, now.addSecs(-60)), 0);
}

TEST(AgendaTimeline, RowsNowMarkerAndLimit)
{
    const QDateTime now = berlin(3, 2, 12, 0);
    QList<AgendaEvent> events;
    // Two running, four to come.
    events << event("l1", now.addSecs(-600), now.addSecs(600)) << event("l2", now, now.addSecs(1800));
    for (int i = 1; i <= 4; ++i)
        events << event(QStringLiteral("u%1").arg(i), now.addSecs(i * 3600), now.addSecs(i * 3600 + 1800));
    QList<AgendaTimeline::Row> rows = AgendaTimeline::rows(events, now, 5);
    QStringList ids;
    // The star marks a live row, so one list of strings checks the order, the limit and the live
    // state together.
    for (const AgendaTimeline::Row& row : rows)
        ids.append(row.id() + (row.live ? QStringLiteral("*") : QString()));
    // Running events count towards the limit of 5: two live ones leave room for three, and u4 is
    // dropped.
    EXPECT_EQ(ids, QStringList({"l1*", "l2*", "u1", "u2", "u3"}));

    // Nothing running: the now row leads, with the next event, outside the limit.
    QList<AgendaEvent> upcoming;
    for (int i = 1; i <= 7; ++i)
        upcoming << event(QStringLiteral("u%1").arg(i), now.addSecs(i * 600), now.addSecs(i * 600 + 300));
    rows = AgendaTimeline::rows(upcoming, now, 5);
    // Six rows: the now row plus the five events the limit allows; u6 and u7 are left out.
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows.first().kind, AgendaTimeline::Row::Kind::now);
    EXPECT_EQ(rows.first().event->id, QStringLiteral("u1"));
    // The header counts the whole list it is given, including events the rows leave out, and says
    // nothing for an empty list.
    EXPECT_EQ(AgendaTimeline::headerTrailing(upcoming), QStringLiteral("7 left"));
    EXPECT_EQ(AgendaTimeline::headerTrailing({}), std::nullopt);

    // An event that ends exactly now is gone; one that starts now is live.
    const QList<AgendaEvent> edge {event("ended", now.addSecs(-600), now), event("starts", now, now.addSecs(600))};
    const QList<AgendaEvent> shown = AgendaTimeline::visible(edge, now);
    // The end of an event is exclusive and its start inclusive, so of two back-to-back events
    // exactly one shows at the moment they meet.
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(AgendaTimeline::rows(shown, now, 5).first().live);
}

TEST(AgendaTimeline, AllDayStripText)
{
    using Titles = QList<std::optional<QString>>;
    EXPECT_EQ(AgendaTimeline::allDayText(Titles {QStringLiteral("Holiday")}), QStringLiteral("Holiday"));
    // Two titles are written out and the rest become a number, here one more.
    EXPECT_EQ(AgendaTimeline::allDayText(Titles {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}),
        QStringLiteral("A, B +1"));
    // An untitled event is passed over without a "+1" as long as another has a title. Only when
    // none has one does the text fall back to a count, with its own singular form.
    EXPECT_EQ(AgendaTimeline::allDayText(Titles {std::nullopt, QStringLiteral("B")}), QStringLiteral("B"));
    EXPECT_EQ(AgendaTimeline::allDayText(Titles {std::nullopt}), QStringLiteral("1 all-day event"));
    EXPECT_EQ(AgendaTimeline::allDayText(Titles {std::nullopt, std::nullopt, std::nullopt}),
        QStringLiteral("3 all-day events"));
}

TEST(AgendaLoader, IdentifiersKeepOccurrencesApart)
{
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1767258000, QTimeZone::utc());
    // The start in seconds, with one decimal here, follows the uid directly: "uid-1" and
    // "1767258000.0" run together without a separator.
    EXPECT_EQ(AgendaLoader::eventId(QStringLiteral("uid-1"), start), QStringLiteral("uid-11767258000.0"));
    EXPECT_EQ(AgendaLoader::eventId(QStringLiteral("uid-1"), start.addMSecs(500)), QStringLiteral("uid-11767258000.5"));
    // Without a uid each call makes up a new one, so two calls for the same start differ and only
    // the ending is the same. Such an identifier cannot be used to find the event again after
    // another load.
    const QString generated = AgendaLoader::eventId(QString(), start);
    EXPECT_TRUE(generated.endsWith(QStringLiteral("1767258000.0")));
    EXPECT_NE(generated, AgendaLoader::eventId(QString(), start));
}

// Real calendar files read through the calendar source, as the engine does.
struct CalendarFiles : ::testing::Test {
    QTemporaryDir folder;

    // The calendar's own properties go in front of the events, as the format wants them before any
    // component. A second call with the same name replaces the file.
    void write(const QString& name, const QByteArray& events, const QByteArray& calendarProps = QByteArray())
    {
        // The source is given the outer folder, so the files sit one level down, in a folder of
        // their own for the calendar.
        QDir().mkpath(folder.path() + QStringLiteral("/personal"));
        QFile file(folder.path() + QStringLiteral("/personal/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + calendarProps + events + "END:VCALENDAR\r\n");
    }

    // The files carry no VTIMEZONE block, so the reader has to find the zone by its name alone.
    // Lines given in `extra` must bring their own line endings, because END:VEVENT follows
    // directly.
    static QByteArray vevent(
        const char* uid, const char* start, const char* end, const char* title, const QByteArray& extra = QByteArray())
    {
        return QByteArray("BEGIN:VEVENT\r\nUID:") + uid
            + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:" + start
            + "\r\nDTEND;TZID=Europe/Berlin:" + end + "\r\nSUMMARY:" + title + "\r\n" + extra + "END:VEVENT\r\n";
    }

    // Runs the whole path: reads the files for the day around `now`, waits for the answer and
    // reduces it to the agenda. If no final answer comes, the expectation fails and an empty
    // result is returned, so callers check the size before they index.
    AgendaLoader::Result load(const QDateTime& now, bool titles, CalendarFetch* raw = nullptr)
    {
        CalendarSource source([this] { return QStringList {folder.path()}; });
        const auto [start, end] = AgendaLoader::dayRange(now, kBerlin);
        std::optional<CalendarFetch> fetched;
        QObject context;
        source.fetchEvents(start, end, &context, [&](const CalendarFetch& fetch) {
            // The source may answer more than once while files are still being read. Keeping an
            // answer with files pending could lose events, depending on which file was ready
            // first.
            if (fetch.pendingFiles.isEmpty()) // a read's last answer
                fetched = fetch;
        });
        EXPECT_TRUE(waitUntil([&] { return fetched.has_value(); }));
        if (raw && fetched)
            *raw = *fetched;
        return fetched ? AgendaLoader::load(fetched->events, titles, now) : AgendaLoader::Result();
    }
};

TEST_F(CalendarFiles, TodayAcrossMidnightInStartOrder)
{
    // The events are set around 3 March: one runs over from the evening before, two share a start,
    // one is cancelled, one is tentative, one is on the next day and one lasts all day. Of the
    // timed ones, only the cancelled one and the next day's are to be dropped at 00:30.
    write(QStringLiteral("a.ics"),
        vevent("late", "20260302T230000", "20260303T010000", "Night shift")
            + vevent("b", "20260303T090000", "20260303T100000", "Standup")
            + vevent("a", "20260303T090000", "20260303T093000", "Coffee")
            + vevent("x", "20260303T070000", "20260303T080000", "Cancelled", "STATUS:CANCELLED\r\n")
            + vevent("t", "20260303T110000", "20260303T120000", "Maybe", "STATUS:TENTATIVE\r\n")
            + vevent("tomorrow", "20260304T090000", "20260304T100000", "Tomorrow")
            + "BEGIN:VEVENT\r\nUID:allday\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;VALUE=DATE:20260303\r\n"
              "SUMMARY:Holiday\r\nEND:VEVENT\r\n",
        "X-APPLE-CALENDAR-COLOR:#FF0000FF\r\n");
    const AgendaLoader::Result at0030 = load(berlin(3, 3, 0, 30), true);
    QStringList titles;
    for (const AgendaEvent& e : at0030.events)
        titles.append(e.title.value_or(QStringLiteral("-")));
    // The event from yesterday evening is still running; same starts keep file order.
    EXPECT_EQ(titles, QStringList({"Night shift", "Standup", "Coffee", "Maybe"}));
    EXPECT_TRUE(at0030.hadAny);
    EXPECT_EQ(at0030.allDay, (QList<std::optional<QString>> {QStringLiteral("Holiday")}));
    // The calendar's colour is written with an alpha part at the end, which is cut off: #FF0000FF
    // becomes #FF0000.
    EXPECT_EQ(at0030.events.first().colorHex, QStringLiteral("#FF0000"));

    // At 10:00 the night shift, Coffee and Standup are over and only the 11:00 event is left. With
    // titles switched off, the all-day entry stays in the list as an empty value, so it can still
    // be counted.
    const AgendaLoader::Result at1000 = load(berlin(3, 3, 10, 0), false);
    ASSERT_EQ(at1000.events.size(), 1); // Standup ended at 10:00 exactly
    EXPECT_EQ(at1000.events.first().title, std::nullopt);
    EXPECT_EQ(at1000.allDay, (QList<std::optional<QString>> {std::nullopt}));
    EXPECT_TRUE(at1000.hadAny);
}

TEST_F(CalendarFiles, DaysOfTwentyThreeAndTwentyFiveHours)
{
    // The late events tell a real calendar day from a fixed 24 hours. In spring 24 hours would
    // reach 01:00 the next day and let "Next day" in; in autumn they would end at 23:00 and lose
    // "Autumn late".
    write(QStringLiteral("dst.ics"),
        vevent("spring", "20260329T233000", "20260329T234500", "Spring late")
            + vevent("spring-next", "20260330T003000", "20260330T010000", "Next day")
            + vevent("autumn", "20261025T233000", "20261025T234500", "Autumn late"));
    const auto [springStart, springEnd] = AgendaLoader::dayRange(berlin(3, 29, 12), kBerlin);
    EXPECT_EQ(springStart.secsTo(springEnd), 23 * 3600);
    const auto [autumnStart, autumnEnd] = AgendaLoader::dayRange(berlin(10, 25, 12), kBerlin);
    EXPECT_EQ(autumnStart.secsTo(autumnEnd), 25 * 3600);

    const AgendaLoader::Result spring = load(berlin(3, 29, 12), true);
    ASSERT_EQ(spring.events.size(), 1);
    EXPECT_EQ(spring.events.first().title, QStringLiteral("Spring late"));
    const AgendaLoader::Result autumn = load(berlin(10, 25, 12), true);
    ASSERT_EQ(autumn.events.size(), 1);
    EXPECT_EQ(autumn.events.first().title, QStringLiteral("Autumn late"));
}

TEST_F(CalendarFiles, RepeatingEventsGetOneIdentifierPerOccurrence)
{
    // The rule gives three occurrences, at 9:00, 10:00 and 11:00. They share one uid, so only the
    // start in the identifier keeps them apart.
    write(QStringLiteral("r.ics"),
        vevent("daily", "20260303T090000", "20260303T091500", "Check-in", "RRULE:FREQ=HOURLY;COUNT=3\r\n"));
    const AgendaLoader::Result result = load(berlin(3, 3, 8, 0), true);
    ASSERT_EQ(result.events.size(), 3);
    EXPECT_NE(result.events.at(0).id, result.events.at(1).id);
    EXPECT_TRUE(result.events.at(0).id.startsWith(QStringLiteral("daily")));
}

TEST_F(CalendarFiles, AFileThatCannotBeReadIsReported)
{
    LogCapture log; // the unreadable file is reported
    write(QStringLiteral("good.ics"), vevent("a", "20260303T090000", "20260303T100000", "A"));
    QDir().mkpath(folder.path() + QStringLiteral("/personal"));
    QFile junk(folder.path() + QStringLiteral("/personal/junk.ics"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("garbage, not a calendar");
    // Closing writes the buffered bytes out; before that the source could find an empty file.
    junk.close();
    CalendarFetch raw;
    const AgendaLoader::Result result = load(berlin(3, 3, 8, 0), true, &raw);
    // One unreadable file must not take the events of the others with it: the good event still
    // loads while the bad file is listed and logged.
    EXPECT_EQ(result.events.size(), 1);
    EXPECT_EQ(raw.invalidFiles.size(), 1);
    EXPECT_FALSE(log.warnings().isEmpty());
}

struct AgendaWidgetFixture : ::testing::Test {
    // Declared first, so the Berlin zone is set before the other members are built and is put back
    // only after they are gone.
    ScopedTimeZone local {"Europe/Berlin"};
    Defaults defaults;
    NotificationCenter center;
    // The United States locale gives the 12-hour times the tests look for, such as "12:20 PM".
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {berlin(3, 2, 12, 0)};
    EverydayStore store {EverydayAccess::granted, EverydayAccess::granted};

    // Runs the event loop first, so that changes queued by the store, the state or the preferences
    // are on screen before the texts are read.
    QStringList shown(const AgendaWidget& widget)
    {
        QCoreApplication::processEvents();
        return widget.shownTexts();
    }
};

TEST_F(AgendaWidgetFixture, StatesFromAccessAndContent)
{
    // Both widgets share one store and differ only in the second argument, so any difference below
    // comes from where they are shown.
    AgendaWidget desktop(Palette::sceneStandIn(), false, state, store, prefs);
    AgendaWidget notch(Palette::sceneStandIn(), true, state, store, prefs);
    EXPECT_TRUE(shown(desktop).contains(QStringLiteral("Your day is wide open")));

    store.setAgenda({}, {}, false, true);
    EXPECT_TRUE(shown(desktop).contains(QStringLiteral("Your calendars could not be read")));
    EXPECT_FALSE(shown(desktop).contains(QStringLiteral("Your day is wide open")));

    // Again no events, but this time the day had some: the third argument alone turns "wide open"
    // into "everything for today".
    store.setAgenda({}, {}, true, false);
    EXPECT_TRUE(shown(desktop).contains(QStringLiteral("That's everything for today")));

    const QDateTime now = state.now();
    // The event starts in 1200 seconds, 20 minutes, and lasts 2700, which is the 45 minutes seen
    // once it runs. Without a title it shows as "Busy".
    store.setAgenda({event("a", now.addSecs(1200), now.addSecs(3900), std::nullopt)}, {}, true, false);
    QStringList texts = shown(desktop);
    EXPECT_TRUE(texts.contains(QStringLiteral("1 left")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Now")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Next in 20 min")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Busy")));
    EXPECT_TRUE(texts.contains(QStringLiteral("12:20 PM")));

    // The minute moves on: the event starts, the now row gives way.
    state.setNow(now.addSecs(1200));
    texts = shown(desktop);
    EXPECT_FALSE(texts.contains(QStringLiteral("Now")));
    EXPECT_TRUE(texts.contains(QStringLiteral("Ends in 45 min")));

    // The event is still in the store, yet "1 left" must vanish: without access the widget shows
    // the way to get it instead of old content. Only the notch offers a button for that.
    store.setAgendaAccess(EverydayAccess::notDetermined);
    EXPECT_TRUE(shown(desktop).contains(QStringLiteral("From ~/.calendars, .ics or Evolution")));
    EXPECT_EQ(desktop.accessButton(), nullptr);
    EXPECT_NE(notch.accessButton(), nullptr);
    EXPECT_FALSE(shown(desktop).contains(QStringLiteral("1 left")));

    // After a refusal asking again is no use, so the notch swaps the access button for one that
    // leads to the settings.
    store.setAgendaAccess(EverydayAccess::denied);
    EXPECT_TRUE(shown(notch).contains(QStringLiteral("Allow Calendar access in Settings")));
    EXPECT_NE(notch.settingsButton(), nullptr);
    EXPECT_EQ(notch.accessButton(), nullptr);
    EXPECT_EQ(desktop.settingsButton(), nullptr);
}

TEST_F(AgendaWidgetFixture, MoreLineCountsTheEventsLeftOut)
{
    AgendaWidget widget(Palette::sceneStandIn(), false, state, store, prefs);
    const QDateTime now = state.now();
    QList<AgendaEvent> seven;
    // Seven events ten minutes apart, the first still to come. Five get rows and the now row does
    // not count, which leaves the two that the last line reports.
    for (int i = 1; i <= 7; ++i)
        seven << event(QStringLiteral("e%1").arg(i), now.addSecs(i * 600), now.addSecs(i * 600 + 300));
    store.setAgenda(seven, {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}, true, false);
    const QStringList texts = shown(widget);
    EXPECT_TRUE(texts.contains(QStringLiteral("+2 more later today")));
    EXPECT_TRUE(texts.contains(QStringLiteral("A, B +1")));
}

} // namespace

#include "Platform/DefaultApps.h"

namespace {

TEST(DefaultApps, TheCalendarApplicationFromMimeappsList)
{
    QTemporaryDir root;
    const QString config = root.path() + QStringLiteral("/config");
    const QString data = root.path() + QStringLiteral("/data");
    QDir().mkpath(config);
    QDir().mkpath(data + QStringLiteral("/applications"));
    QFile list(config + QStringLiteral("/mimeapps.list"));
    ASSERT_TRUE(list.open(QIODevice::WriteOnly));
    // The added associations come first and name another application, so a reader that ignores the
    // section headings would pick the wrong one. Under the defaults two are listed, and the first
    // is expected.
    list.write("[Added Associations]\ntext/calendar=other.desktop;\n[Default Applications]\n"
               "text/plain=editor.desktop\ntext/calendar=org.example.Calendar.desktop;other.desktop;\n");
    list.close();
    QFile entry(data + QStringLiteral("/applications/org.example.Calendar.desktop"));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Calendar\nExec=true\n");
    entry.close();
    EXPECT_EQ(DefaultApps::defaultFor(QStringLiteral("text/calendar"), {config}, {data}),
        QStringLiteral("org.example.Calendar.desktop"));
    // A type without an entry gives an empty string, not the default of some other type.
    EXPECT_EQ(DefaultApps::defaultFor(QStringLiteral("text/x-vcard"), {config}, {data}), QString());
    EXPECT_EQ(DefaultApps::desktopFile(QStringLiteral("org.example.Calendar.desktop"), {data}),
        data + QStringLiteral("/applications/org.example.Calendar.desktop"));
    // An id that would lead out of the applications folder finds nothing.
    EXPECT_EQ(DefaultApps::desktopFile(QStringLiteral("../../etc/passwd"), {data}), QString());
}

} // namespace

TEST(AgendaWidget, TheDayClickedInTheNotchOpensTheCalendarApplication)
{
    // The desktop's calendar application (private XDG folders in tests):
    // one that leaves a mark when it starts.
    QTemporaryDir marks;
    const QString mark = marks.filePath(QStringLiteral("opened"));
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString applications = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/applications");
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(QDir().mkpath(applications));
    // An ASSERT in here leaves only the lambda, not the test, so a failed write is recorded and
    // the test runs on.
    const auto write = [](const QString& path, const QString& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.toUtf8());
    };
    write(config + QStringLiteral("/mimeapps.list"),
        QStringLiteral("[Default Applications]\ntext/calendar=org.example.Calendar.desktop\n"));
    // Starting this application means running touch, so the mark appears only if the launch really
    // happened.
    write(applications + QStringLiteral("/org.example.Calendar.desktop"),
        QStringLiteral("[Desktop Entry]\nType=Application\nName=Calendar\nExec=touch %1\n").arg(mark));
    if (QStandardPaths::findExecutable(QStringLiteral("gio")).isEmpty())
        GTEST_SKIP() << "no gio to start applications with";

    AppState state;
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    ProgramViews program {&state};
    // The view comes from the factory and not from the widget's constructor, because the link from
    // a click to the calendar application is made outside the widget.
    std::unique_ptr<QWidget> view(
        program.views.create(WidgetKind::agenda, WidgetViewContext {Palette::sceneStandIn(), true, state, prefs}));
    auto* agenda = qobject_cast<AgendaWidget*>(view.get());
    ASSERT_NE(agenda, nullptr);
    Q_EMIT agenda->timelineActivated();
    // The application runs as a process of its own, so its mark turns up some time after the
    // signal returns and has to be waited for.
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(mark); }, 5000));
}
