/*
 * Supplies sample data and ready-made constructors for six everyday widgets, so that a test can
 * run the same cases over all of them. A Model holds the state, store and settings; its fill
 * methods put agenda, birthday or forecast data into the store, with times based on noon, 2 March
 * 2026, in Berlin. Each factory takes the desktop or notch choice and returns a Maker, which
 * builds the widget once it is given a Model. The Model has to outlive the widget, as the hourly
 * one reads its location through a reference to it.
 */
#pragma once

#include "EverydayTestSupport.h"
#include "Features/Everyday/AgendaWidget.h"
#include "Features/Everyday/BirthdaysWidget.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/HourlyWidget.h"
#include "Features/Everyday/MoonWidget.h"
#include "Features/Everyday/WordOfDayWidget.h"
#include "Features/Everyday/WorldClocks.h"
#include "Features/Everyday/WorldClocksWidget.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <cmath>
#include <functional>
#include <memory>

namespace EverydayViews {

inline const QTimeZone kBerlin(QByteArray("Europe/Berlin"));

// The year is fixed at 2026 and the zone is Berlin whatever the machine's own, so berlin(3, 2, 12)
// is 11:00 UTC everywhere.
inline QDateTime berlin(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), kBerlin);
}

// The models one view reads, fresh for every case.
struct Model {
    Defaults defaults;
    NotificationCenter center;
    // Must stay below defaults and center, since members are initialised in the order they are
    // declared; the same holds for settings and defaults. The explicit US locale keeps the
    // machine's own out of the result.
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    EverydaySettings settings {defaults};
    AppState state {berlin(3, 2, 12, 0)};
    EverydayStore store {EverydayAccess::granted, EverydayAccess::granted};
    std::optional<GeoCoordinate> where;

    // A busy day: something running, a coloured event, an untitled one,
    // all-day events and more than fit.
    void fillAgenda()
    {
        // With the clock at 12:00, the events run 11:45 to 12:30, 13:00 to 13:30 and 14:00 to
        // 14:30, then four calls back to back from 15:00 to 17:00. The offsets are in seconds and
        // follow state.now(), so a clock set beforehand moves them all.
        const QDateTime now = state.now();
        QList<AgendaEvent> events;
        events << AgendaEvent {
            QStringLiteral("run"), now.addSecs(-900), now.addSecs(1800), QStringLiteral("Design review"), std::nullopt};
        events << AgendaEvent {QStringLiteral("tint"), now.addSecs(3600), now.addSecs(5400),
            QStringLiteral("Lunch with a very long title that does not fit the column"), QStringLiteral("#3FA34D")};
        events << AgendaEvent {
            QStringLiteral("busy"), now.addSecs(7200), now.addSecs(9000), std::nullopt, std::nullopt};
        for (int i = 0; i < 4; ++i)
            events << AgendaEvent {QStringLiteral("late%1").arg(i), now.addSecs(10800 + i * 1800),
                now.addSecs(12600 + i * 1800), QStringLiteral("Call %1").arg(i), std::nullopt};
        store.setAgenda(events, {QStringLiteral("Holiday"), std::nullopt}, true, false);
    }

    // Nothing running now: the now row leads.
    void fillUpcoming()
    {
        const QDateTime now = state.now();
        // At 12:00 this is a single event from 12:20 to 13:05, with no all-day events beside it.
        store.setAgenda({AgendaEvent {QStringLiteral("a"), now.addSecs(1200), now.addSecs(3900),
                            QStringLiteral("Standup"), QStringLiteral("#8844CC")}},
            {}, true, false);
    }

    void fillBirthdays(int count)
    {
        QList<BirthdayEntry> entries;
        const QStringList names {QStringLiteral("Ada Lovelace"), QStringLiteral("Grace Hopper"),
            QStringLiteral("Émile Zola"), QStringLiteral("Alan Turing"), QStringLiteral("Someone"),
            QStringLiteral("Katherine Johnson"), QStringLiteral("Edsger Dijkstra")};
        // Names repeat after seven entries while ids stay distinct. A count of 0 stores an empty
        // list.
        for (int i = 0; i < count; ++i) {
            BirthdayEntry entry;
            entry.id = QString::number(i);
            entry.name = names.at(i % names.size());
            // Gives 0, 1, 6, 9, 12 and so on, so the list holds a birthday today, one tomorrow and
            // then wider gaps.
            entry.daysAway = i <= 1 ? i : i * 3;
            entry.date = state.now().date().addDays(entry.daysAway).startOfDay();
            // Only even entries get an age, 30, 32, 34; the others leave it unset, so both forms
            // appear in one list.
            if (i % 2 == 0)
                entry.turning = 30 + i;
            entries.append(entry);
        }
        store.setBirthdays(entries, false);
    }

    void fillForecast(bool rainSoon)
    {
        HourlyForecast forecast;
        forecast.fetched = state.now();
        forecast.placeName = QStringLiteral("Berlin");
        for (int h = 0; h < 14; ++h) {
            // Rain falls at 14:00 and 15:00 only, two hours after the start.
            const bool wet = rainSoon && (h == 2 || h == 3);
            // The hours start at a fixed noon, while fetched follows the clock, so moving the
            // clock shifts one and not the other. The sine runs from about 10 degrees at h = 3 to
            // about -2 at h = 9, which brings in negative readings. Dry chances climb by 3 to 39
            // at h = 13, one short of the 40 that counts as wet.
            forecast.hours.append(HourlyForecast::Hour {berlin(3, 2, 12).addSecs(h * 3600), 4.0 + 6 * std::sin(h / 2.0),
                wet ? 70 : h * 3, wet ? 61 : (h < 6 ? 2 : 3), h < 6});
        }
        store.setForecast(forecast);
    }
};

using View = std::unique_ptr<QWidget>;
using Maker = std::function<View(Model&)>;

// The six views, on the desktop or in the notch, over a model.
inline Maker agenda(bool notch)
{
    return [notch](Model& m) -> View {
        return std::make_unique<AgendaWidget>(Palette::sceneStandIn(), notch, m.state, m.store, m.prefs);
    };
}
inline Maker birthdays(bool notch)
{
    return [notch](Model& m) -> View {
        return std::make_unique<BirthdaysWidget>(Palette::sceneStandIn(), notch, m.state, m.store);
    };
}
inline Maker hourly(bool notch)
{
    return [notch](Model& m) -> View {
        // The callback looks up where at each call, so a test can set or clear the location after
        // the widget is built.
        return std::make_unique<HourlyWidget>(
            Palette::sceneStandIn(), notch, m.state, m.store, m.prefs, [&m] { return m.where; });
    };
}
inline Maker moon(bool notch)
{
    return [notch](Model& m) -> View {
        return std::make_unique<MoonWidget>(Palette::sceneStandIn(), notch, m.state, nullptr);
    };
}
inline Maker worldClocks(bool notch)
{
    return [notch](Model& m) -> View {
        return std::make_unique<WorldClocksWidget>(Palette::sceneStandIn(), notch, m.state, m.prefs, m.settings);
    };
}
inline Maker word(bool notch)
{
    return [notch](
               Model& m) -> View { return std::make_unique<WordOfDayWidget>(Palette::sceneStandIn(), notch, m.state); };
}

} // namespace EverydayViews
