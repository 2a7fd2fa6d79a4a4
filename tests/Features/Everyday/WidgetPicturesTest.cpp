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
#include "support/ImageDifference.h"

#include <QCoreApplication>
#include <QDir>
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// Every everyday view in the states it can be in, on the desktop and in the
// notch, drawn from fixed data and compared with pictures taken when the
// looks were last changed on purpose. Text antialiasing may move a channel by
// a level or two; anything more is a change of looks.
constexpr int kTolerance = 4;

const QTimeZone kBerlin(QByteArray("Europe/Berlin"));

QDateTime berlin(int month, int day, int hour, int minute = 0)
{
    return QDateTime(QDate(2026, month, day), QTime(hour, minute), kBerlin);
}

// The models one view reads, fresh for every picture.
struct Model {
    Defaults defaults;
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    EverydaySettings settings {defaults};
    AppState state {berlin(3, 2, 12, 0)};
    EverydayStore store {EverydayAccess::granted, EverydayAccess::granted};
    std::optional<GeoCoordinate> where;

    // A busy day: something running, a coloured event, an untitled one,
    // all-day events and more than fit.
    void fillAgenda()
    {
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
        for (int i = 0; i < count; ++i) {
            BirthdayEntry entry;
            entry.id = QString::number(i);
            entry.name = names.at(i % names.size());
            entry.daysAway = i <= 1 ? i : i * 3;
            entry.date = state.now().date().addDays(entry.daysAway).startOfDay();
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
            const bool wet = rainSoon && (h == 2 || h == 3);
            forecast.hours.append(HourlyForecast::Hour {berlin(3, 2, 12).addSecs(h * 3600), 4.0 + 6 * std::sin(h / 2.0),
                wet ? 70 : h * 3, wet ? 61 : (h < 6 ? 2 : 3), h < 6});
        }
        store.setForecast(forecast);
    }
};

struct Pictures : ::testing::Test {
    ScopedTimeZone local {"Europe/Berlin"};

    QImage picture(QWidget& view)
    {
        QCoreApplication::processEvents();
        view.resize(view.sizeHint());
        QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(Pictures, EveryViewLooksAsItsReferencePicture)
{
    // EVERYDAY_REFERENCE_OUT=<folder> writes the current pictures there, to
    // be looked at and copied into the data folder when the looks change on
    // purpose.
    const QString out = qEnvironmentVariable("EVERYDAY_REFERENCE_OUT");
    if (!out.isEmpty())
        QDir().mkpath(out);
    const QString folder = qEnvironmentVariable("KIVO_SOURCE_DIR") + QStringLiteral("/tests/Features/Everyday/data/");
    const Palette palette = Palette::sceneStandIn();
    using View = std::unique_ptr<QWidget>;
    const auto agenda = [&](bool notch) {
        return [&, notch](Model& m) -> View {
            return std::make_unique<AgendaWidget>(palette, notch, m.state, m.store, m.prefs);
        };
    };
    const auto birthdays = [&](bool notch) {
        return [&, notch](
                   Model& m) -> View { return std::make_unique<BirthdaysWidget>(palette, notch, m.state, m.store); };
    };
    const auto hourly = [&](bool notch) {
        return [&, notch](Model& m) -> View {
            return std::make_unique<HourlyWidget>(palette, notch, m.state, m.store, m.prefs, [&m] { return m.where; });
        };
    };
    const auto moon = [&](bool notch) {
        return [&, notch](Model& m) -> View { return std::make_unique<MoonWidget>(palette, notch, m.state, nullptr); };
    };
    const auto worldClocks = [&](bool notch) {
        return [&, notch](Model& m) -> View {
            return std::make_unique<WorldClocksWidget>(palette, notch, m.state, m.prefs, m.settings);
        };
    };
    const auto word = [&](bool notch) {
        return [&, notch](Model& m) -> View { return std::make_unique<WordOfDayWidget>(palette, notch, m.state); };
    };
    const auto nothing = [](Model&) {};

    const struct Case {
        const char* name;
        std::function<void(Model&)> arrange;
        std::function<View(Model&)> make;
    } cases[] = {
        {"agenda-day", [](Model& m) { m.fillAgenda(); }, agenda(false)},
        {"agenda-day-24h",
            [](Model& m) {
                m.fillAgenda();
                m.prefs.setUse24HourClock(true);
            },
            agenda(true)},
        {"agenda-next", [](Model& m) { m.fillUpcoming(); }, agenda(false)},
        {"agenda-open", nothing, agenda(false)},
        {"agenda-done", [](Model& m) { m.store.setAgenda({}, {QStringLiteral("Holiday")}, true, false); },
            agenda(false)},
        {"agenda-failed", [](Model& m) { m.store.setAgenda({}, {}, false, true); }, agenda(false)},
        {"agenda-ask-desktop", [](Model& m) { m.store.setAgendaAccess(EverydayAccess::notDetermined); }, agenda(false)},
        {"agenda-ask-notch", [](Model& m) { m.store.setAgendaAccess(EverydayAccess::notDetermined); }, agenda(true)},
        {"agenda-denied-notch", [](Model& m) { m.store.setAgendaAccess(EverydayAccess::denied); }, agenda(true)},
        {"birthdays-list", [](Model& m) { m.fillBirthdays(7); }, birthdays(false)},
        {"birthdays-two", [](Model& m) { m.fillBirthdays(2); }, birthdays(true)},
        {"birthdays-loading", nothing, birthdays(false)},
        {"birthdays-none", [](Model& m) { m.store.setBirthdays({}, false); }, birthdays(false)},
        {"birthdays-failed", [](Model& m) { m.store.setBirthdays({}, true); }, birthdays(false)},
        {"birthdays-ask-desktop", [](Model& m) { m.store.setContactsAccess(EverydayAccess::notDetermined); },
            birthdays(false)},
        {"birthdays-ask-notch", [](Model& m) { m.store.setContactsAccess(EverydayAccess::notDetermined); },
            birthdays(true)},
        {"birthdays-denied-notch", [](Model& m) { m.store.setContactsAccess(EverydayAccess::denied); },
            birthdays(true)},
        {"hourly-no-location", nothing, hourly(false)},
        {"hourly-fetching",
            [](Model& m) {
                m.where = GeoCoordinate {52.5, 13.4};
            },
            hourly(false)},
        {"hourly-chart", [](Model& m) { m.fillForecast(false); }, hourly(false)},
        {"hourly-rain",
            [](Model& m) {
                m.fillForecast(true);
                m.prefs.setUse24HourClock(true);
            },
            hourly(true)},
        {"hourly-stale",
            [](Model& m) {
                m.fillForecast(false);
                m.state.setNow(berlin(3, 3, 4, 30));
            },
            hourly(false)},
        {"moon-waxing", nothing, moon(false)},
        {"moon-waning", [](Model& m) { m.state.setNow(berlin(3, 12, 22)); }, moon(true)},
        {"world-clocks-empty", [](Model& m) { m.settings.set(EverydaySettings::worldClocks, QByteArray("[]")); },
            worldClocks(false)},
        {"world-clocks",
            [](Model& m) {
                WorldClocks::save(m.settings,
                    {WorldCity {QStringLiteral("Asia/Tokyo"), QStringLiteral("Tokyo")},
                        WorldCity {QStringLiteral("America/Los_Angeles"), QStringLiteral("Los Angeles")},
                        WorldCity {QStringLiteral("Europe/London"), QStringLiteral("London")}});
            },
            worldClocks(false)},
        {"world-clocks-24h",
            [](Model& m) {
                WorldClocks::save(m.settings, {WorldCity {QStringLiteral("Asia/Kolkata"), QStringLiteral("Mumbai")}});
                m.prefs.setUse24HourClock(true);
            },
            worldClocks(true)},
        {"word-desktop", nothing, word(false)},
        {"word-notch", [](Model& m) { m.state.setNow(berlin(7, 19, 9)); }, word(true)},
    };
    for (const Case& c : cases) {
        Model model;
        c.arrange(model);
        const View view = c.make(model);
        const QImage image = picture(*view);
        const QString name = QString::fromLatin1(c.name) + QStringLiteral(".png");
        if (!out.isEmpty())
            image.save(out + QLatin1Char('/') + name);
        const QImage reference = QImage(folder + name).convertToFormat(QImage::Format_ARGB32_Premultiplied);
        ASSERT_FALSE(reference.isNull()) << qPrintable(folder + name);
        ASSERT_EQ(reference.size(), image.size()) << c.name;
        EXPECT_LE(maxChannelDifference(reference, image), kTolerance) << c.name;
    }
}

} // namespace
