/*
 * Checks when the everyday engine asks for access, loads the agenda and birthdays, fetches
 * forecasts and raises rain toasts. A test typically places a widget through prefs, starts the
 * engine, moves virtual time or changes a file, then reads the store, the engine's last-load times
 * and the recorded fetches and toasts. The rain tests skip start: they put a forecast straight
 * into the store and call checkRain with a time of their own. Last-load times can be read at once,
 * but loaded contents arrive later, so tests on those poll with waitUntil.
 */
#include "Features/Everyday/EverydayEngine.h"
#include "EverydayTestSupport.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStore.h"
#include "Platform/CalendarSource.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/VCardContactsSource.h"
#include "Platform/WakeNotifier.h"
#include "Sampling/LocationManager.h"
#include "Sampling/ReverseGeocoder.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "support/FakeCalendarPermissionBackend.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include "support/AppTestPrinters.h"
#include "support/LogCapture.h"
#include "support/MonitorFixtures.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

// Holds the arguments of one toast call. SetUp fills it by position, so the order of the fields
// must match the braces there.
struct Toast {
    QString icon;
    QString title;
    std::optional<QString> detail;
    QString tint;
};

// Keeps a forecast request open until the test calls its completion, which lets a test leave it
// unanswered, fail it with nullopt, or answer several out of order.
struct PendingFetch {
    GeoCoordinate coordinate;
    EverydayEngine::ForecastCompletion completion;
};

// The engine over real calendar and contact files in a private folder, a
// fake location service, a forecast service the test answers, and the
// virtual clock.
struct EngineFixture : ::testing::Test {
    // Members are built in declaration order, so Berlin is the local zone before the clock, the
    // calendar and the contacts are created.
    ScopedTimeZone local {"Europe/Berlin"};
    QTemporaryDir home;
    // Test data is written around this moment: an event at 20260302T100000 starts one hour later,
    // and a birthday on --0303 is one day away.
    VirtualClock clock {QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone(QByteArray("Europe/Berlin")))};
    Defaults defaults;
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    EverydaySettings settings {defaults};
    AppState state {clock.now()};
    EverydayStore store {EverydayAccess::granted, EverydayAccess::notDetermined};
    FakeCalendarPermissionBackend calendarAccess;
    // The folder list is built when the source calls the lambda. SetUp gives the engine an equal
    // lambda, and the two must name the same folder, or the engine and the reader would look in
    // different places.
    CalendarSource calendar {[this] { return QStringList {home.path() + QStringLiteral("/.calendars")}; }};
    VCardContactsSource contacts {defaults, home.path()};
    FakeLocationProvider location;
    // The test list of places, so naming a coordinate reads a real list.
    ReverseGeocoder geocoder {
        qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/fixtures/weather/Locations.xml")};
    // The geocoder above finds its list through KIVO_SOURCE_DIR. With the variable unset the path
    // would begin at /tests, so the test run has to set it to the source root.
    LocationManager locations {location, geocoder};
    WakeNotifier wakeNotifier;
    QList<PendingFetch> fetches;
    QList<Toast> toasts;
    // Declared last so that it is destroyed first, while the store, sources and clock it was built
    // on still exist.
    std::unique_ptr<EverydayEngine> engine;

    // Wires the engine to the fixture's members without starting it, so a test can set
    // preferences, permissions and files first. Some tests call it again for a fresh engine. That
    // replaces only the engine: store, prefs, fetches and toasts keep their contents, which is why
    // those tests clear toasts themselves.
    void SetUp() override
    {
        EverydayEngine::Services services {state, prefs, settings, store, calendar, calendarAccess,
            [this] { return QStringList {home.path() + QStringLiteral("/.calendars")}; }, contacts, locations,
            [this](const GeoCoordinate& coordinate, const std::optional<QString>&,
                EverydayEngine::ForecastCompletion completion) {
                // The completion is moved into the list, not called, so no forecast arrives until
                // a test answers it.
                fetches.append(PendingFetch {coordinate, std::move(completion)});
            },
            &wakeNotifier, center, clock, clock,
            [this](
                const QString& icon, const QString& title, const std::optional<QString>& detail, const QString& tint) {
                toasts.append(Toast {icon, title, detail, tint});
            }};
        engine = std::make_unique<EverydayEngine>(services);
    }

    void TearDown() override
    {
        // Loads may still be running when a test body ends. Waiting here lets them finish before
        // the temporary folder and the other members are destroyed.
        if (engine)
            engine->waitForLoads();
    }

    // Wraps the events in a calendar envelope and replaces the whole of today.ics, so a second
    // call must repeat the events that should stay. A failed open is recorded as a test failure
    // but returns only from this helper, not from the calling test. The file is closed, and so
    // fully written, on return.
    void writeCalendar(const QByteArray& events)
    {
        QDir().mkpath(home.path() + QStringLiteral("/.calendars/personal"));
        QFile file(home.path() + QStringLiteral("/.calendars/personal/today.ics"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n" + events + "END:VCALENDAR\r\n");
    }

    // Builds one event with start and end as Berlin wall times in the form 20260302T100000. The
    // title goes in unescaped, so commas, semicolons and line breaks would have to be escaped by
    // the caller.
    static QByteArray vevent(const char* uid, const char* start, const char* end, const char* title)
    {
        return QByteArray("BEGIN:VEVENT\r\nUID:") + uid + "\r\nDTSTAMP:20260101T000000Z\r\nDTSTART;TZID=Europe/Berlin:"
            + start + "\r\nDTEND;TZID=Europe/Berlin:" + end + "\r\nSUMMARY:" + title + "\r\nEND:VEVENT\r\n";
    }

    void writeContact(const QString& name, const QByteArray& text)
    {
        QDir().mkpath(home.path() + QStringLiteral("/.contacts/book"));
        QFile file(home.path() + QStringLiteral("/.contacts/book/") + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // Moves the clock first and then hands its new time to the app state, so the state's observers
    // see the same time as the clock. Tests that call clock.advance directly leave the state's
    // time behind and drive the engine through tick or its own timers.
    void advance(std::chrono::milliseconds by)
    {
        clock.advance(by);
        state.setNow(clock.now());
    }

    // Event titles are optional, and an event without one matches nothing here. Tests that use
    // this therefore switch calendarTitles on first.
    bool agendaHas(const QString& title)
    {
        for (const AgendaEvent& event : store.agenda()) {
            if (event.title == title)
                return true;
        }
        return false;
    }
};

TEST_F(EngineFixture, NothingPlacedAsksAndLoadsNothing)
{
    engine->start();
    // Ten minutes is past the agenda's 300 s interval, so an engine that ignored placement would
    // have loaded by now.
    advance(10min);
    EXPECT_EQ(calendarAccess.requests, 0);
    EXPECT_EQ(location.authorizationRequests, 0);
    EXPECT_FALSE(engine->lastAgenda());
    EXPECT_FALSE(engine->lastBirthdays());
    EXPECT_TRUE(fetches.isEmpty());
    EXPECT_TRUE(store.agenda().isEmpty());
}

TEST_F(EngineFixture, PlacingTheAgendaAsksOnceThenLoads)
{
    calendarAccess.events = AuthorizationStatus::notDetermined;
    engine->start();
    EXPECT_EQ(calendarAccess.requests, 0); // never at launch
    writeCalendar(vevent("a", "20260302T100000", "20260302T110000", "Review"));
    calendarAccess.events = AuthorizationStatus::notDetermined;
    // Placing the widget after start is what brings up the request. The answer is set only
    // afterwards, so the count of one belongs to this step.
    prefs.set(WidgetKind::agenda, WidgetPlacement::always);
    EXPECT_EQ(calendarAccess.requests, 1);
    calendarAccess.events = AuthorizationStatus::granted; // the answer
    EXPECT_TRUE(
        waitUntil([&] { return store.agendaAccess() == EverydayAccess::granted && !store.agenda().isEmpty(); }));
    EXPECT_EQ(store.agenda().first().title, std::nullopt); // titles are off by default
}

TEST_F(EngineFixture, RefusedCalendarIsDeniedWithoutAPrompt)
{
    calendarAccess.events = AuthorizationStatus::denied;
    engine->start();
    prefs.set(WidgetKind::agenda, WidgetPlacement::notch);
    EXPECT_EQ(calendarAccess.requests, 0);
    EXPECT_EQ(store.agendaAccess(), EverydayAccess::denied);
    EXPECT_FALSE(engine->lastAgenda());
}

TEST_F(EngineFixture, AgendaIntervalIsStrictAndMidnightReloads)
{
    prefs.set(WidgetKind::agenda, WidgetPlacement::always);
    engine->start();
    ASSERT_TRUE(engine->lastAgenda());
    // The time is set as soon as a load is begun, so it can be read here without waiting for the
    // calendar to be read.
    const QDateTime first = *engine->lastAgenda();
    clock.advance(300s);
    engine->tick(clock.now());
    EXPECT_EQ(engine->lastAgenda(), first); // exactly 300 s: not yet
    clock.advance(1s);
    engine->tick(clock.now());
    EXPECT_EQ(engine->lastAgenda(), clock.now());

    // A new day reloads both sources even inside their intervals.
    writeContact(QStringLiteral("a.vcf"), "BEGIN:VCARD\r\nFN:A\r\nEND:VCARD\r\n");
    prefs.set(WidgetKind::birthdays, WidgetPlacement::always);
    ASSERT_TRUE(engine->lastBirthdays());
    // Jumping to 23:59:30 makes the agenda overdue, and the next tick brings it up to date. The
    // reload 60 s later, at 00:00:30 on 3 March, is then well inside 300 s and can only come from
    // the change of day.
    clock.setWallClock(QDateTime(QDate(2026, 3, 2), QTime(23, 59, 30), QTimeZone(QByteArray("Europe/Berlin"))));
    engine->tick(clock.now());
    const QDateTime beforeMidnight = *engine->lastBirthdays();
    clock.advance(60s);
    engine->tick(clock.now());
    EXPECT_EQ(engine->lastAgenda(), clock.now());
    EXPECT_GT(*engine->lastBirthdays(), beforeMidnight);
}

TEST_F(EngineFixture, TitlesSwitchedOffReloadAtOnce)
{
    settings.set(EverydaySettings::calendarTitles, true);
    writeCalendar(vevent("a", "20260302T100000", "20260302T110000", "Salary talk"));
    prefs.set(WidgetKind::agenda, WidgetPlacement::always);
    engine->start();
    ASSERT_TRUE(waitUntil([&] { return agendaHas(QStringLiteral("Salary talk")); }));
    settings.set(EverydaySettings::calendarTitles, false);
    // The empty check has to come first, because first() must not be called on an empty list. It
    // also keeps an agenda that is merely cleared from passing as one reloaded without titles.
    EXPECT_TRUE(waitUntil([&] { return !store.agenda().isEmpty() && !store.agenda().first().title; }));
}

TEST_F(EngineFixture, CalendarFileChangesReload)
{
    writeCalendar(vevent("a", "20260302T100000", "20260302T110000", "First"));
    settings.set(EverydaySettings::calendarTitles, true);
    prefs.set(WidgetKind::agenda, WidgetPlacement::always);
    engine->start();
    ASSERT_TRUE(waitUntil([&] { return agendaHas(QStringLiteral("First")); }));
    // The first event is written again because the file is replaced whole. No tick or clock step
    // follows, so the reload has to come from the file change itself.
    writeCalendar(vevent("a", "20260302T100000", "20260302T110000", "First")
        + vevent("b", "20260302T140000", "20260302T150000", "Second"));
    EXPECT_TRUE(waitUntil([&] { return agendaHas(QStringLiteral("Second")); }, 5000));
}

TEST_F(EngineFixture, ContactBurstsReloadOnceTwoSecondsAfterTheLast)
{
    writeContact(QStringLiteral("a.vcf"), "BEGIN:VCARD\r\nUID:a\r\nFN:Ann\r\nBDAY:--0303\r\nEND:VCARD\r\n");
    prefs.set(WidgetKind::birthdays, WidgetPlacement::always);
    engine->start();
    ASSERT_TRUE(waitUntil([&] { return store.birthdaysLoaded(); }));
    ASSERT_EQ(store.birthdays().size(), 1);
    EXPECT_EQ(store.birthdays().first().daysAway, 1);
    const QDateTime loaded = *engine->lastBirthdays();
    // Signals go out at 0, 500 and 1000 ms, and the loop ends at 1500 ms. Adding 1499 ms gives
    // 1999 ms after the last signal, still too early, and 1 ms more completes the two seconds. A
    // delay counted from the first signal would have fired already at 2000 ms.
    for (int i = 0; i < 3; ++i) {
        Q_EMIT contacts.contactsChanged();
        clock.advance(500ms);
    }
    EXPECT_EQ(engine->lastBirthdays(), loaded);
    clock.advance(1499ms);
    EXPECT_EQ(engine->lastBirthdays(), loaded);
    clock.advance(1ms);
    EXPECT_EQ(engine->lastBirthdays(), clock.now());
}

TEST_F(EngineFixture, ForecastWaitsForACoordinateAndSpacesItsAttempts)
{
    prefs.set(WidgetKind::hourly, WidgetPlacement::always);
    engine->start();
    EXPECT_TRUE(fetches.isEmpty());
    EXPECT_EQ(location.authorizationRequests, 0); // placed at launch: nothing asked

    Q_EMIT location.locationsUpdated({GeoCoordinate {52.52, 13.40}});
    advance(1min);
    ASSERT_EQ(fetches.size(), 1);
    fetches.first().completion(std::nullopt); // a failed fetch
    // The attempt was made between 09:00 and 09:01, so these steps end at most 180 s after it. The
    // three minutes that follow reach 09:06, at least 300 s after it, and the retry is due.
    advance(1min);
    advance(1min);
    EXPECT_EQ(fetches.size(), 1); // within 300 s of the attempt
    advance(3min);
    EXPECT_EQ(fetches.size(), 2);

    // Switched off and on again: fetched at once, whatever the spacing.
    prefs.set(WidgetKind::hourly, WidgetPlacement::off);
    prefs.set(WidgetKind::hourly, WidgetPlacement::notch);
    EXPECT_EQ(fetches.size(), 3);

    // A fresh forecast holds further fetches off for 1800 s.
    HourlyForecast forecast;
    forecast.fetched = clock.now();
    forecast.hours.append(HourlyForecast::Hour {clock.now(), 5, 0, 3, true});
    fetches.last().completion(forecast);
    ASSERT_TRUE(store.forecast());
    // The forecast was fetched at 09:06. At 09:35 it is 1740 s old and still holds; at 09:36 it is
    // exactly 1800 s old, which is already enough for a new fetch.
    advance(29min);
    EXPECT_EQ(fetches.size(), 3);
    advance(1min);
    EXPECT_EQ(fetches.size(), 4);

    // After a wake a stale forecast is fetched at once.
    advance(10min);
    // Counted here instead of assumed, since the unanswered fetch may have been retried during the
    // ten minutes. The app state's time is not moved afterwards, so the extra fetch comes from the
    // wake signal.
    const qsizetype before = fetches.size();
    clock.setWallClock(clock.now().addSecs(3600));
    Q_EMIT wakeNotifier.didWake();
    EXPECT_EQ(fetches.size(), before + 1);
}

TEST_F(EngineFixture, AnOlderForecastNeverReplacesANewerOne)
{
    Q_EMIT location.locationsUpdated({GeoCoordinate {52.52, 13.40}});
    engine->start();
    prefs.set(WidgetKind::hourly, WidgetPlacement::always);
    // Forces a second request while the first is still open, giving two answers that can arrive in
    // the wrong order.
    engine->refreshForecastIfNeeded(true);
    ASSERT_EQ(fetches.size(), 2);
    HourlyForecast older;
    older.fetched = clock.now();
    older.placeName = QStringLiteral("older");
    // The copy keeps the same fetched time, so a check that rejects only strictly earlier times
    // would let the older answer through.
    HourlyForecast newer = older;
    newer.placeName = QStringLiteral("newer");
    fetches.at(1).completion(newer);
    fetches.at(0).completion(older);
    ASSERT_TRUE(store.forecast());
    EXPECT_EQ(store.forecast()->placeName, QStringLiteral("newer"));
}

TEST_F(EngineFixture, LocationIsAskedForAgainWhenAccessArrives)
{
    engine->start();
    prefs.set(WidgetKind::hourly, WidgetPlacement::always);
    // Placing the widget while the engine runs asks for access, unlike a widget already placed at
    // launch. No position is requested until the answer comes.
    EXPECT_EQ(location.authorizationRequests, 1);
    EXPECT_EQ(location.locationRequests, 0);
    location.answer(AuthorizationStatus::granted);
    EXPECT_GE(location.locationRequests, 1);
}

TEST_F(EngineFixture, ARefusedLocationBringsNoFixRequest)
{
    engine->start();
    prefs.set(WidgetKind::hourly, WidgetPlacement::always);
    location.answer(AuthorizationStatus::denied);
    EXPECT_EQ(location.locationRequests, 0);
    EXPECT_TRUE(fetches.isEmpty());
}

// A forecast whose first wet quarter begins at `start` (quarters of 15
// minutes from now on, dry before it).
HourlyForecast wetFrom(const QDateTime& now, const QDateTime& start, bool snow)
{
    // A quarter is stored by its end time and covers the 15 minutes before it. For a start 20
    // minutes ahead, dry quarters end at 15 and 30 minutes and the wet one ends at 35, so it
    // begins at exactly 20 even though it overlaps the last dry one.
    HourlyForecast forecast;
    forecast.fetched = now;
    forecast.hours.append(HourlyForecast::Hour {now, 3, 10, 3, true});
    QDateTime end = now.addSecs(15 * 60);
    while (end.addSecs(-15 * 60) < start) {
        forecast.quarters.append(HourlyForecast::Quarter {end, 0, 0});
        end = end.addSecs(15 * 60);
    }
    // The wet quarter itself begins exactly at start.
    forecast.quarters.append(HourlyForecast::Quarter {start.addSecs(15 * 60), 0.6, snow ? 0.4 : 0});
    return forecast;
}

TEST_F(EngineFixture, RainHeadsUpRules)
{
    const QDateTime now = clock.now();
    const struct {
        const char* name;
        int startsInMinutes;
        bool snow;
        bool toast;
    } cases[] = {
        {"rain in 30 minutes", 30, false, true},
        {"rain in 35 minutes", 35, false, false},
        {"rain in 5 minutes", 5, false, true},
        {"snow in 15 minutes", 15, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The engine remembers the spell it announced, so without a new one an earlier case could
        // silence the next.
        SetUp(); // a fresh engine: no spell announced yet
        toasts.clear();
        store.setForecast(wetFrom(now, now.addSecs(c.startsInMinutes * 60), c.snow));
        engine->checkRain(now);
        ASSERT_EQ(toasts.size(), c.toast ? 1 : 0);
        if (c.toast) {
            EXPECT_EQ(
                toasts.first().icon, c.snow ? QStringLiteral("cloud.snow.fill") : QStringLiteral("cloud.rain.fill"));
            EXPECT_EQ(toasts.first().tint, QStringLiteral("#8DB8FF"));
        }
    }

    // Falling already, or only likely later: nothing.
    SetUp();
    toasts.clear();
    HourlyForecast falling;
    falling.fetched = now;
    // This quarter ends in 10 minutes, so it began 5 minutes ago and there is no start left to
    // announce.
    falling.quarters.append(HourlyForecast::Quarter {now.addSecs(10 * 60), 1.0, 0});
    store.setForecast(falling);
    engine->checkRain(now);
    HourlyForecast later;
    later.fetched = now;
    for (int h = 0; h < 4; ++h)
        later.hours.append(HourlyForecast::Hour {now.addSecs(h * 3600), 5, h == 2 ? 80 : 0, h == 2 ? 61 : 1, true});
    store.setForecast(later);
    engine->checkRain(now);
    EXPECT_TRUE(toasts.isEmpty());
}

TEST_F(EngineFixture, SnowToastTextsOnTheTwentyFourHourClock)
{
    prefs.setUse24HourClock(true);
    // The fixture clock still stands at 09:00. checkRain works from the time passed in, so the
    // texts follow 14:30: snow at 14:45, then rain at 14:50.
    const QDateTime now(QDate(2026, 3, 2), QTime(14, 30), QTimeZone(QByteArray("Europe/Berlin")));
    store.setForecast(wetFrom(now, now.addSecs(15 * 60), true));
    engine->checkRain(now);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().title, QStringLiteral("Snow in 15 min"));
    EXPECT_EQ(toasts.first().detail, QStringLiteral("Starting around 14:45. Wrap up warm."));
    prefs.setUse24HourClock(false);
    SetUp();
    toasts.clear();
    store.setForecast(wetFrom(now, now.addSecs(20 * 60), false));
    engine->checkRain(now);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(toasts.first().title, QStringLiteral("Rain in 20 min"));
    EXPECT_EQ(toasts.first().detail, QStringLiteral("Starting around 2:50 PM. Maybe grab an umbrella."));
}

TEST_F(EngineFixture, ASpellIsAnnouncedOnceUnlessItMovesFar)
{
    const QDateTime base(QDate(2026, 3, 2), QTime(9, 40), QTimeZone(QByteArray("Europe/Berlin")));
    const QDateTime ten = base.addSecs(20 * 60); // 10:00
    store.setForecast(wetFrom(base, ten, false));
    engine->checkRain(base);
    ASSERT_EQ(toasts.size(), 1);
    EXPECT_EQ(engine->lastRainToast(), ten);
    // Every minute tick checks again: still one toast.
    engine->checkRain(base.addSecs(60));
    EXPECT_EQ(toasts.size(), 1);
    // The forecast moves the start to 10:20: the same spell.
    const QDateTime at955 = base.addSecs(15 * 60);
    // Seen from 09:55 the new start is 25 minutes away, close enough for a toast. It stays silent
    // because 10:20 is only 1200 s from the announced 10:00.
    store.setForecast(wetFrom(at955, ten.addSecs(20 * 60), false));
    engine->checkRain(at955);
    EXPECT_EQ(toasts.size(), 1);
    // Moved to 11:31, 5460 s after the announced start: a new heads-up.
    const QDateTime at1105 = base.addSecs(85 * 60);
    // At 11:05 the start at 11:31 is 26 minutes away, so the lead time is met and the distance
    // from the announced start decides.
    store.setForecast(wetFrom(at1105, ten.addSecs(5460), false));
    engine->checkRain(at1105);
    EXPECT_EQ(toasts.size(), 2);
}

TEST_F(EngineFixture, UnreadableCalendarFileIsAFailedLoadNotAnEmptyDay)
{
    LogCapture log; // the broken file is reported
    QDir().mkpath(home.path() + QStringLiteral("/.calendars/personal"));
    QFile junk(home.path() + QStringLiteral("/.calendars/personal/broken.ics"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("this is not a calendar at all");
    junk.close();
    // A readable calendar without events sits beside the broken one, so the load has one success
    // that yields an empty day. The failure must still show.
    QFile good(home.path() + QStringLiteral("/.calendars/personal/good.ics"));
    ASSERT_TRUE(good.open(QIODevice::WriteOnly));
    good.write("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nEND:VCALENDAR\r\n");
    good.close();
    prefs.set(WidgetKind::agenda, WidgetPlacement::always);
    engine->start();
    EXPECT_TRUE(waitUntil([&] { return store.agendaFailed(); }));
    EXPECT_FALSE(log.warnings().isEmpty());
}

TEST_F(EngineFixture, WhileAHostileCalendarIsReadTheOthersShowAndTheDayIsNotCalledComplete)
{
    LogCapture log; // the hostile file is refused in the end
    settings.set(EverydaySettings::calendarTitles, true);
    writeCalendar(vevent("a", "20260302T100000", "20260302T110000", "Standup"));
    // Read after the personal calendar, and holding the reader until its
    // allowance runs out.
    QDir().mkpath(home.path() + QStringLiteral("/.calendars/z-subscribed"));
    ASSERT_TRUE(QFile::copy(monitorFixture(QStringLiteral("hostile/no-date-matches.ics")),
        home.path() + QStringLiteral("/.calendars/z-subscribed/never.ics")));
    const auto refused = [&log] { return log.warnings().join(QLatin1Char('\n')).contains(QLatin1String("refused")); };
    prefs.set(WidgetKind::agenda, WidgetPlacement::always);
    engine->start();

    ASSERT_TRUE(waitUntil([&] { return agendaHas(QStringLiteral("Standup")); }, 60000));
    EXPECT_FALSE(refused()) << "the agenda waited for the hostile file";
    EXPECT_TRUE(store.agendaFailed()) << "a calendar still being read left the rest of the day looking free";

    // Once the file has been refused, the event already shown must remain and the day must still
    // count as incomplete.
    ASSERT_TRUE(waitUntil(refused, 60000));
    EXPECT_TRUE(waitUntil([&] { return agendaHas(QStringLiteral("Standup")) && store.agendaFailed(); }));
}

TEST_F(EngineFixture, ARefusedCalendarIsAFailedLoadNotAnEmptyDay)
{
    LogCapture log; // the refused file is reported
    // Over the reader's size allowance: refused, so the day is unknown, not free.
    CalendarReaderProcess::Limits limits;
    // The envelope from writeCalendar alone takes 65 bytes, so the file is over this limit
    // whatever event it holds. The reader is set before start so that the first load already uses
    // it.
    limits.maxFileBytes = 64;
    calendar.setReader(CalendarReaderProcess::defaultProgram(), limits);
    writeCalendar(vevent("a", "20260302T100000", "20260302T110000", "Too long a file to read"));
    prefs.set(WidgetKind::agenda, WidgetPlacement::always);
    engine->start();
    ASSERT_TRUE(waitUntil([&] { return store.agendaFailed(); }));
    EXPECT_TRUE(store.agenda().isEmpty());
    EXPECT_FALSE(log.warnings().isEmpty());
}

} // namespace
