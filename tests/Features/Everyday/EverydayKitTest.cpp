/*
 * Checks the small pieces the everyday widgets are built from, then the widgets themselves.
 * Formatting, link, chart and label helpers are called directly and compared with exact strings
 * and pixel values. Widget tests build models for the clock, store and preferences, hand them to a
 * widget, change a model and read the result back through shownTexts(). Where a change reaches the
 * widget by way of the event loop, processEvents() has to run between the change and the reading.
 * The settings tests work on a Defaults object and pin the stored keys, the fallbacks and the
 * change signal.
 */
#include "EverydayTestSupport.h"
#include "Features/Everyday/AgendaWidget.h"
#include "Features/Everyday/BirthdaysWidget.h"
#include "Features/Everyday/EverydayCalmLine.h"
#include "Features/Everyday/EverydayPermissionHint.h"
#include "Features/Everyday/EverydaySectionLabel.h"
#include "Features/Everyday/EverydaySettings.h"
#include "Features/Everyday/EverydayStore.h"
#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Features/Everyday/EverydayUI.h"
#include "Features/Everyday/HourlyChart.h"
#include "Features/Everyday/HourlyWidget.h"
#include "Features/Everyday/WordOfDay.h"
#include "Features/Everyday/WordOfDayWidget.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Render/Icons.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "support/AppTestPrinters.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// The zone passed to time() decides the clock reading, not the zone the moment was built in: 14:05
// in Berlin on 2 March is 13:05 UTC, so Tokyo, nine hours ahead of UTC, reads 22:05.
TEST(EverydayUI, TimesAndTemperatures)
{
    const QDateTime moment = at("Europe/Berlin", 2026, 3, 2, 14, 5);
    const QTimeZone berlin(QByteArray("Europe/Berlin"));
    EXPECT_EQ(EverydayUI::time(moment, true, berlin), QStringLiteral("14:05"));
    EXPECT_EQ(EverydayUI::time(moment, false, berlin), QStringLiteral("2:05 PM"));
    EXPECT_EQ(EverydayUI::time(moment, true, QTimeZone(QByteArray("Asia/Tokyo"))), QStringLiteral("22:05"));

    // Rounding is to the nearest degree with halves going away from zero, so 21.5 gives 22 and
    // -0.5 gives -1. -0.4 must print as plain 0, without a minus sign. Fahrenheit is rounded after
    // conversion: 21.5 °C is 70.7 °F and shows 71, while rounding to 22 first would give 71.6 and
    // show 72.
    const struct {
        double celsius;
        UnitSystem units;
        const char* text;
    } cases[] = {
        {21.5, UnitSystem::metric, "22°"},
        {-0.5, UnitSystem::metric, "-1°"},
        {-0.4, UnitSystem::metric, "0°"},
        {21.5, UnitSystem::imperial, "71°"},
        {-40, UnitSystem::imperial, "-40°"},
        {0, UnitSystem::imperial, "32°"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EverydayUI::temperature(c.celsius, c.units), QString::fromUtf8(c.text)) << c.celsius;
}

TEST(EverydayKit, LabelsLinesAndHints)
{
    const Palette palette = Palette::sceneStandIn();
    const EverydaySectionLabel label(QStringLiteral("Next 12 hours"), palette);
    EXPECT_EQ(label.shownText(), QStringLiteral("NEXT 12 HOURS"));
    const EverydaySectionLabel withPlace(QStringLiteral("Next 12 hours"), palette, QStringLiteral("Berlin"));
    // With plenty of room the place adds its own width and more than 8 pixels on top. Squeezed
    // into 60 pixels, the label must stay inside the width it was offered.
    EXPECT_GT(withPlace.size(1000).width(), label.size(1000).width() + 8);
    EXPECT_LE(withPlace.size(60).width(), 60);

    // 200 characters are far wider than the 372 pixels offered, so this pins the overflow case:
    // the line takes the offered width and stays 24 high instead of wrapping.
    const EverydayCalmLine line(QStringLiteral("cloud.sun"), QString(200, u'x'), palette);
    EXPECT_EQ(line.size(372).width(), 372);
    EXPECT_EQ(line.size(372).height(), 24);

    // The two hints differ only in the last argument. The notch form has a button, so its height
    // is the 24 line, a gap of 8 and the 22 passed in, 54 together; the desktop form ignores that
    // 22 and stays at 24.
    const EverydayPermissionHint desktop(
        QStringLiteral("calendar"), QStringLiteral("x"), QStringLiteral("Privacy_Calendars"), palette, false);
    const EverydayPermissionHint notch(
        QStringLiteral("calendar"), QStringLiteral("x"), QStringLiteral("Privacy_Calendars"), palette, true);
    EXPECT_FALSE(desktop.showsButton());
    EXPECT_DOUBLE_EQ(desktop.height(22), 24);
    EXPECT_DOUBLE_EQ(notch.height(22), 24 + 8 + 22);
    EXPECT_EQ(notch.buttonOrigin().x(), 32);
    // The anchor is lower-cased and its underscore becomes a hyphen to form the last part of the
    // link.
    EXPECT_EQ(EverydayPermissionHint::settingsLink(QStringLiteral("Privacy_Calendars")),
        QStringLiteral("kivo://settings/privacy-calendars"));
    EXPECT_EQ(EverydayPermissionHint::settingsLink(QStringLiteral("Privacy_Contacts")),
        QStringLiteral("kivo://settings/privacy-contacts"));
    EverydayStore store(EverydayAccess::denied, EverydayAccess::denied);
    QStringList opened;
    // The opener is replaced by one that records the link and reports success, so the test sees
    // exactly what would be opened without leaving the process.
    store.setSettingsOpener([&opened](const QString& link) {
        opened << link;
        return true;
    });
    // An anchor with spaces and a control character must be refused before the opener is called:
    // the result is false and the recorded list stays empty.
    EXPECT_FALSE(EverydayPermissionHint::openSettings(QStringLiteral("bad anchor with spaces \x01"), store));
    EXPECT_TRUE(opened.isEmpty());
    EXPECT_TRUE(EverydayPermissionHint::openSettings(QStringLiteral("Privacy_Calendars"), store));
    EXPECT_EQ(opened, QStringList {QStringLiteral("kivo://settings/privacy-calendars")});
}

TEST(EverydayKit, WhereCalendarsAndContactsComeFromFitsOnItsLine)
{
    // Shown when no calendar or contact is found: whole, not cut short.
    AppState state(QDateTime(QDate(2026, 6, 1), QTime(9, 0), QTimeZone::utc()));
    EverydayStore store(EverydayAccess::notDetermined, EverydayAccess::notDetermined);
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    // The width left for text in a calm line once the symbol box and the gap after it are taken
    // off the column.
    const double room = EverydayStyle::kColumnWidth - EverydayCalmLine::kSymbolBox - EverydayCalmLine::kGap;
    AgendaWidget agenda(Palette::sceneStandIn(), false, state, store, prefs);
    BirthdaysWidget birthdays(Palette::sceneStandIn(), false, state, store);
    for (const QString& line :
        {QStringLiteral("From ~/.calendars, .ics or Evolution"), QStringLiteral("From vCards in ~/.contacts")}) {
        QCoreApplication::processEvents();
        // Either widget may be the one showing the line, since each string belongs to just one of
        // them. This ties the strings measured below to what is really shown; a reworded widget
        // text fails here.
        EXPECT_TRUE(agenda.shownTexts().contains(line) || birthdays.shownTexts().contains(line)) << line.toStdString();
        const EverydayText text(line, EverydayStyle::font(17, QFont::Light), Qt::white);
        EXPECT_LE(text.width(), room) << line.toStdString();
        // elided() has to hand the text back unchanged. Together with the width check this shows
        // that no ellipsis is put in.
        EXPECT_EQ(text.elided(room).text(), line) << line.toStdString();
    }
}

// A symbol name without a mapping would leave a widget with no icon to draw, so a name newly used
// by a widget belongs in this list as well.
TEST(EverydayKit, EverySymbolTheWidgetsDrawHasABundledIcon)
{
    const char* symbols[] = {"calendar", "sun.max", "checkmark.circle", "sun.horizon", "exclamationmark.triangle",
        "gift", "gift.fill", "globe", "location.slash", "cloud.sun", "cloud.rain", "cloud.snow", "cloud.rain.fill",
        "cloud.snow.fill", "sunrise.fill", "sun.max.fill", "sunset.fill", "moon.stars.fill", "character.book.closed",
        "square.and.pencil", "pencil", "sparkles", "star", "leaf", "moon.stars", "flag", "flame", "paintpalette",
        "magnifyingglass", "chevron.up", "minus.circle.fill", "plus.circle", "cloud.moon.fill", "cloud.sun.fill",
        "cloud.fill", "cloud.fog.fill", "cloud.drizzle.fill", "cloud.heavyrain.fill", "cloud.bolt.fill",
        "cloud.bolt.rain.fill"};
    for (const char* symbol : symbols)
        EXPECT_TRUE(Icons::isMapped(QString::fromLatin1(symbol))) << symbol;
}

TEST(HourlyChart, CurvePointsLabelsAndBars)
{
    const HourlyChart::Geometry geometry;
    QList<HourlyForecast::Hour> flat;
    for (int i = 0; i < 12; ++i)
        flat.append(HourlyForecast::Hour {QDateTime(), 10, 0, 0, true});
    // Equal temperatures have no range to scale by, so the flat case needs its own answer: the
    // line runs at 38, halfway between the 18 and 58 that the warmest and coldest hours get below.
    for (const QPointF& point : HourlyChart::points(flat, geometry))
        EXPECT_DOUBLE_EQ(point.y(), 38);
    // Twelve hours share the width in slots of 31, and a point sits in the middle of its slot:
    // index 3 is at 31 * 3.5 = 108.5.
    EXPECT_DOUBLE_EQ(HourlyChart::points(flat, geometry).at(3).x(), 31 * 3.5);

    QList<HourlyForecast::Hour> spread {
        HourlyForecast::Hour {QDateTime(), 5, 0, 0, true}, HourlyForecast::Hour {QDateTime(), 15, 0, 0, true}};
    const QList<QPointF> points = HourlyChart::points(spread, geometry);
    // y grows downwards, so the colder hour, 5 degrees, lies at 58 and the warmer, 15 degrees, at
    // 18.
    EXPECT_DOUBLE_EQ(points.at(0).y(), 58);
    EXPECT_DOUBLE_EQ(points.at(1).y(), 18);
    // The smoothed line is level at each point and stays between them.
    const QPainterPath curve = HourlyChart::smooth(points, std::nullopt);
    // boundingRect() follows the curve itself, not its control points, so bounds of exactly 18 and
    // 58 show that the smoothing does not overshoot either point.
    const QRectF bounds = curve.boundingRect();
    EXPECT_DOUBLE_EQ(bounds.top(), 18);
    EXPECT_DOUBLE_EQ(bounds.bottom(), 58);
    // Given a base line, smooth() returns a shape that reaches down to it, here to 64, rather than
    // the bare curve. No points give an empty path, even with a base line.
    const QPainterPath area = HourlyChart::smooth(points, 64);
    EXPECT_DOUBLE_EQ(area.boundingRect().bottom(), 64);
    EXPECT_TRUE(HourlyChart::smooth({}, 64).isEmpty());

    // Bars have a floor of 3, which still holds at 20 percent, and reach 14 at 100. The text
    // starts at 20 percent; below that it is a single space, not an empty string.
    EXPECT_DOUBLE_EQ(HourlyChart::barHeight(19), 3);
    EXPECT_DOUBLE_EQ(HourlyChart::barHeight(20), 3);
    EXPECT_DOUBLE_EQ(HourlyChart::barHeight(100), 14);
    EXPECT_EQ(HourlyChart::chanceText(19), QStringLiteral(" "));
    EXPECT_EQ(HourlyChart::chanceText(20), QStringLiteral("20%"));
    // With the same weather code, 61, a chance of 40 counts as wet and 39 does not, so the limit
    // is inclusive.
    EXPECT_TRUE(HourlyChart::isWetHour(HourlyForecast::Hour {QDateTime(), 5, 40, 61, true}));
    EXPECT_FALSE(HourlyChart::isWetHour(HourlyForecast::Hour {QDateTime(), 5, 39, 61, true}));

    // hourLabel() and pill() take no zone, so the local zone is fixed to UTC to make 15:00 read
    // the same on any machine.
    ScopedTimeZone local("UTC");
    const QDateTime three = at("UTC", 2026, 3, 2, 15, 0);
    EXPECT_EQ(HourlyChart::hourLabel(three, false, false), QStringLiteral("3PM"));
    EXPECT_EQ(HourlyChart::hourLabel(three, true, false), QStringLiteral("3 PM"));
    EXPECT_EQ(HourlyChart::hourLabel(three, false, true), QStringLiteral("15"));
    EXPECT_EQ(HourlyChart::hourLabel(three, true, true), QStringLiteral("15:00"));

    // The flag in a note picks snow over rain, for the wording and for the symbol. A note with
    // nothing to report gives no pill at all, so callers have to test the result before using it.
    EXPECT_EQ(HourlyChart::pill(HourlyForecast::Note::nowFalling(true), false)->text, QStringLiteral("Snowing now"));
    EXPECT_EQ(HourlyChart::pill(HourlyForecast::Note::startsIn(15, false, three), false)->text,
        QStringLiteral("Rain in 15 min"));
    EXPECT_EQ(HourlyChart::pill(HourlyForecast::Note::later(three, true), false)->text,
        QStringLiteral("Snow likely around 3 PM"));
    EXPECT_EQ(HourlyChart::pill(HourlyForecast::Note::later(three, true), false)->symbol, QStringLiteral("cloud.snow"));
    EXPECT_EQ(HourlyChart::pill(HourlyForecast::Note::nothing(), false), std::nullopt);
}

// Members are built in the order written and destroyed in reverse: the UTC zone is in force before
// the models are made and is restored after they are gone, and defaults and center exist before
// prefs is given them. The US locale gives the twelve-hour labels the tests expect.
struct WidgetFixture : ::testing::Test {
    ScopedTimeZone local {"UTC"};
    Defaults defaults;
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {at("UTC", 2026, 3, 2, 15, 20)};
    EverydayStore store {EverydayAccess::granted, EverydayAccess::granted};
};

// Walks one widget through its states in order: no location, location but no forecast, a forecast
// with enough hours, and a forecast that has almost run out.
TEST_F(WidgetFixture, HourlyWaitingStatesAndChart)
{
    prefs.setUnitSystem(UnitSystem::metric);
    std::optional<GeoCoordinate> where;
    // The location is asked for through a callback that reads the local variable, so assigning it
    // tells the widget nothing. The clock step below is what makes it look again.
    HourlyWidget widget(Palette::sceneStandIn(), false, state, store, prefs, [&where] { return where; });
    EXPECT_TRUE(widget.shownTexts().contains(QStringLiteral("Forecast will appear with location")));
    where = GeoCoordinate {52.5, 13.4};
    state.setNow(state.now().addSecs(60));
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.shownTexts().contains(QStringLiteral("Fetching the forecast")));

    HourlyForecast forecast;
    forecast.fetched = state.now();
    forecast.placeName = QStringLiteral("Berlin");
    // Fourteen hours from 15:00 reach 04:00 the next day. Only index 3, 18:00, is wet, so the 40%
    // looked for below can come from that hour alone, and the 10° from the current hour.
    for (int h = 0; h < 14; ++h)
        forecast.hours.append(HourlyForecast::Hour {
            at("UTC", 2026, 3, 2, 15, 0).addSecs(h * 3600), 10.0 + h, h == 3 ? 40 : 0, h == 3 ? 61 : 1, true});
    store.setForecast(forecast);
    QCoreApplication::processEvents();
    QStringList shown = widget.shownTexts();
    EXPECT_TRUE(shown.contains(QStringLiteral("Berlin")));
    EXPECT_TRUE(shown.contains(QStringLiteral("Now")));
    EXPECT_TRUE(shown.contains(QStringLiteral("4PM")));
    EXPECT_TRUE(shown.contains(QStringLiteral("40%")));
    EXPECT_TRUE(shown.contains(QStringLiteral("10°")));
    EXPECT_EQ(widget.sizeHint().width(), 372);

    // Only the current hour left: the chart gives way to a line.
    state.setNow(at("UTC", 2026, 3, 3, 4, 30));
    QCoreApplication::processEvents();
    EXPECT_TRUE(widget.shownTexts().contains(QStringLiteral("Updating the forecast")));
}

TEST_F(WidgetFixture, WordOfTheDayLooksUpOnlyInTheNotch)
{
    WordOfDayWidget desktop(Palette::sceneStandIn(), false, state);
    WordOfDayWidget notch(Palette::sceneStandIn(), true, state);
    EXPECT_EQ(desktop.lookupButton(), nullptr);
    // A fatal check, because the next line reads through the pointer.
    ASSERT_NE(notch.lookupButton(), nullptr);
    EXPECT_EQ(notch.lookupButton()->text(), QStringLiteral("Look it up"));
    EXPECT_EQ(desktop.shownTexts().value(0), QStringLiteral("WORD OF THE DAY"));
    EXPECT_EQ(WordOfDayWidget::lookupAddress(QStringLiteral("petrichor")), QStringLiteral("dict://petrichor"));
    EXPECT_EQ(WordOfDayWidget::lookupAddress(QStringLiteral("well-being")), QStringLiteral("dict://well-being"));
    // Text that makes no address looks nothing up.
    EXPECT_EQ(WordOfDayWidget::lookupAddress(QStringLiteral("a word")), QString());
    // So every word of the list must make one, or its button would do nothing.
    for (const WordOfDay& entry : WordOfDay::all())
        EXPECT_EQ(WordOfDayWidget::lookupAddress(entry.wordText()), QStringLiteral("dict://") + entry.wordText());
    EXPECT_TRUE(WordOfDayWidget::hasContent(state, prefs));
    // 1 January 2026 shows the first word of the list.
    state.setNow(at("UTC", 2026, 1, 1, 8, 0));
    // Position 0 is the heading and 1 the word. value() gives an empty string when a position is
    // missing, so a shorter list fails the comparison instead of crashing.
    EXPECT_EQ(desktop.shownTexts().value(1), QStringLiteral("petrichor"));
}

// The keys are those already in users' settings files.
TEST(EverydaySettings, RowsReadTheirDefaultsUntilWritten)
{
    Defaults defaults {QString()};
    struct Case {
        const Setting<QString>& row;
        const char* key;
        const char* defaultValue;
    };
    const Case cases[] = {
        {EverydaySettings::clockFace, "zelt.everyday.clockFace", "classic"},
        {EverydaySettings::stickyText, "zelt.everyday.sticky.text", ""},
        {EverydaySettings::stickyColor, "zelt.everyday.sticky.color", "butter"},
        {EverydaySettings::stickyFont, "zelt.everyday.sticky.font", "handwritten"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.row.key, QLatin1String(c.key));
        EXPECT_EQ(c.row.read(defaults), QString::fromUtf8(c.defaultValue)) << c.key;
        // A value of another type counts as absent.
        defaults.setInt(c.row.key, 3);
        EXPECT_EQ(c.row.read(defaults), QString::fromUtf8(c.defaultValue)) << c.key;
        c.row.write(defaults, QStringLiteral("mine"));
        EXPECT_EQ(defaults.stringValue(QString::fromUtf8(c.key)), QStringLiteral("mine"));
        EXPECT_EQ(c.row.read(defaults), QStringLiteral("mine"));
    }

    EXPECT_EQ(EverydaySettings::holidayGreetings.key, QStringLiteral("zelt.everyday.holidayGreetings"));
    EXPECT_TRUE(EverydaySettings::holidayGreetings.read(defaults));
    EverydaySettings::holidayGreetings.write(defaults, false);
    EXPECT_FALSE(EverydaySettings::holidayGreetings.read(defaults));

    EXPECT_EQ(EverydaySettings::worldClocks.key, QStringLiteral("zelt.everyday.worldClocks"));
    EXPECT_TRUE(EverydaySettings::worldClocks.read(defaults).isEmpty());
    EXPECT_EQ(EverydaySettings::calendarTitles.key, QStringLiteral("zelt.calendar.titles"));
    EXPECT_FALSE(EverydaySettings::calendarTitles.read(defaults));
    // Seven is also the number of rows this test touches: four texts, the greetings flag, the
    // world clocks and the calendar titles. A new row changes the count.
    EXPECT_EQ(EverydaySettings::keys().size(), 7);
}

TEST(EverydaySettings, WritesAnnounceAndReloadsReportOurKeys)
{
    Defaults defaults;
    EverydaySettings settings(defaults);
    QStringList changed;
    // Collects the announced keys in order, so the comparison at the end catches a missing signal,
    // a surplus one and a wrong order alike.
    QObject::connect(&settings, &EverydaySettings::changed, [&](const QString& key) { changed.append(key); });
    EXPECT_EQ(settings.value(EverydaySettings::clockFace), QStringLiteral("classic"));
    EXPECT_TRUE(settings.value(EverydaySettings::holidayGreetings));
    EXPECT_EQ(settings.value(EverydaySettings::stickyColor), QStringLiteral("butter"));
    EXPECT_EQ(settings.value(EverydaySettings::stickyFont), QStringLiteral("handwritten"));
    settings.set(EverydaySettings::clockFace, QStringLiteral("bold"));
    settings.set(EverydaySettings::clockFace, QStringLiteral("bold")); // the same value: nothing
    // Written straight to defaults, past settings, so no change is announced for this key. The
    // stored 0 must not be taken for false either.
    defaults.setInt(EverydaySettings::holidayGreetings.key, 0);
    EXPECT_TRUE(settings.value(EverydaySettings::holidayGreetings)); // another type reads as the default
    // A reload names keys that may belong to others. Only the sticky text key is passed on;
    // zelt.other is dropped.
    settings.reloaded({EverydaySettings::stickyText.key, QStringLiteral("zelt.other")});
    EXPECT_EQ(changed, QStringList({EverydaySettings::clockFace.key, EverydaySettings::stickyText.key}));
}

} // namespace
