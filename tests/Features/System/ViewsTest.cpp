/*
 * Checks what the system widgets show, how large they ask to be and when they announce a change. A
 * typical test publishes sample values into a shared AppState and PreferencesStore, has the
 * factory build a view by kind, lets queued events run and then reads the view's text, chips or
 * size. Views refresh through the event loop, so a test must settle between a model change and
 * reading its result. The ranking view is also tested alone, without model or factory, and one
 * test renders a view through its slot and looks at pixels.
 */
#include "Features/System/AppRankingView.h"
#include "Features/System/ProgressWidget.h"
#include "Features/System/RankingWidget.h"
#include "Features/System/SystemWidgetViews.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetSlot.h"
#include "Surface/WidgetViewFactory.h"
#include "Ui/CalmLine.h"
#include "Ui/ChipListView.h"
#include "Ui/LineListView.h"
#include "Ui/ProgressBarRow.h"
#include "Ui/WrappedTextView.h"

#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <memory>

namespace {

// Must give the same colours on every call: the slot test builds the view with one palette and
// compares a pixel with the card fill of another.
Palette testPalette()
{
    return Palette {
        QColor(10, 10, 30), QColor(5, 5, 10), QColor(240, 180, 110), QColor(255, 255, 255), QColor(20, 160, 40)};
}

// Builds one entry per number, in the given order and unsorted. The names count up from A, so
// apps({1000, 100, 10}) yields A, B and C with the ids app.A, app.B and app.C; past 26 entries the
// names would leave the alphabet.
QList<AppUsage> apps(std::initializer_list<double> seconds)
{
    QList<AppUsage> list;
    int i = 0;
    for (double s : seconds) {
        const QString name = QString(QChar(u'A' + i++));
        list.append(AppUsage {QStringLiteral("app.") + name, name, s, std::nullopt});
    }
    return list;
}

// Counts the announcements of a view.
struct ChangeCounter {
    int count = 0;
    // The lambda holds this counter's address and stays connected as long as the view lives, so
    // the counter must not be copied or moved, and the view must not announce anything once the
    // counter is gone.
    explicit ChangeCounter(QWidget* view)
    {
        QObject::connect(qobject_cast<WidgetView*>(view), &WidgetView::contentChanged, view, [this] { ++count; });
    }
};

class SystemWidgets : public testing::Test
{
protected:
    // The order of these members matters, because C++ constructs them as declared: prefs is built
    // from defaults and center, and factory from contentTests. The fixed locale and start time
    // keep the expected texts independent of the machine running the tests.
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state {QDateTime(QDate(2026, 6, 10), QTime(10, 30))};
    WidgetContentTests contentTests;
    WidgetViewFactory factory {contentTests};
    int averageReads = 0;
    double average = 0;

    SystemWidgets()
    {
        // The callback reads the average at the moment a view asks for it, so a test may set it
        // after the fixture is built but before it makes the view.
        SystemWidgetViews::registerAll(factory, SystemWidgetViews::Services {[this] {
            ++averageReads;
            return average;
        }});
    }

    // Hands the caller ownership of the new view. If the factory returns null or another type, the
    // expectation fails, the stray widget is deleted and the result is null, which is why callers
    // assert on the pointer before using it.
    template <typename View> std::unique_ptr<View> make(WidgetKind kind)
    {
        QWidget* widget = factory.create(kind, WidgetViewContext {testPalette(), false, state, prefs});
        auto* view = qobject_cast<View*>(widget);
        EXPECT_NE(view, nullptr) << "kind " << WidgetKinds::rawValue(kind).toStdString();
        if (!view)
            delete widget;
        return std::unique_ptr<View>(view);
    }

    static void settle()
    {
        // The second pass gives work that was only queued while the first one ran a chance to
        // finish.
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
};

// --- App ranking ----------------------------------------------------------------------

TEST(AppRanking, BarsScaleToTheFirstAppWithASixPointMinimum)
{
    AppRankingView view(apps({1000, 100, 10}), testPalette());
    const auto rows = view.rowGeometries();
    ASSERT_EQ(rows.size(), 3);
    // The first app fills the 200 point track and the others scale against it: 100 / 1000 * 200 =
    // 20. The last would get 10 / 1000 * 200 = 2 and is raised to the minimum of 6.
    EXPECT_DOUBLE_EQ(rows[0].fillWidth, 200);
    EXPECT_DOUBLE_EQ(rows[1].fillWidth, 20);
    EXPECT_DOUBLE_EQ(rows[2].fillWidth, 6);
    EXPECT_DOUBLE_EQ(rows[0].track.width(), 200);
    EXPECT_DOUBLE_EQ(rows[0].track.height(), 10);
}

TEST(AppRanking, FirstAppWithoutTimeKeepsEveryBarFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // With 0 seconds as the scale, plain division would give 0 / 0 and 50 / 0, neither of them
    // finite. The list also holds a NaN and an infinity as values, and each row must still end up
    // at the minimum width.
    AppRankingView view(apps({0, 50, nan, std::numeric_limits<double>::infinity()}), testPalette());
    // The view is never shown, so it gets its size here, before it is painted into an image below.
    view.resize(view.sizeHint());
    for (const AppRankingView::RowGeometry& row : view.rowGeometries()) {
        EXPECT_TRUE(std::isfinite(row.fillWidth));
        EXPECT_DOUBLE_EQ(row.fillWidth, 6);
    }
    // Painting the rows must not trip over the degenerate scale either.
    EXPECT_FALSE(view.grab().isNull());
}

TEST(AppRanking, EmptyListShowsTheLearningSentenceAndNoRows)
{
    AppRankingView view({}, testPalette());
    EXPECT_TRUE(view.rowGeometries().isEmpty());
    // The sentence needs room of its own, so an empty ranking still asks for some height.
    EXPECT_GT(view.sizeHint().height(), 0);
    EXPECT_LE(view.sizeHint().width(), AppRankingView::kMaxWidth);
    EXPECT_EQ(AppRankingView::emptyText(), "Kivo is just starting to learn your day.");
}

TEST_F(SystemWidgets, RankingShowsTheFirstFiveOfSevenInStoredOrder)
{
    auto view = make<RankingWidget>(WidgetKind::appRanking);
    ASSERT_TRUE(view);
    // Attached after the view is built, so only announcements caused by later model changes are
    // counted.
    ChangeCounter changes(view.get());
    state.setRankedApps(apps({700, 600, 500, 400, 300, 200, 100}));
    settle();
    QStringList names;
    for (const AppUsage& app : view->ranking()->apps())
        names.append(app.name);
    EXPECT_EQ(names, QStringList({"A", "B", "C", "D", "E"}));
    EXPECT_EQ(changes.count, 1);

    // A change below the fifth row draws nothing new.
    QList<AppUsage> tail = state.rankedApps();
    // Index 6 is the seventh app, G, going from 100 to 150 seconds. The model's list does change,
    // but the five rows the view holds stay equal, so the count must remain at 1.
    tail[6].seconds = 150;
    state.setRankedApps(tail);
    settle();
    EXPECT_EQ(changes.count, 1);
    const QSize hint = view->sizeHint();
    EXPECT_EQ(hint.width(), AppRankingView::kRowWidth);
    // Strictly more than five bare rows, since the widget needs further height besides them.
    EXPECT_GT(hint.height(), 5 * AppRankingView::rowHeight());
}

TEST_F(SystemWidgets, TopAppLineFollowsTheRanking)
{
    auto view = make<WrappedTextView>(WidgetKind::topApp);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->text(), "Your day is just beginning");
    // 7500 seconds are 2 * 3600 + 5 * 60, hence 2h 5m in the sentence.
    state.setRankedApps({AppUsage {"org.mozilla.firefox", "Firefox", 7500, std::nullopt}});
    settle();
    EXPECT_EQ(view->text(), "You've lived in Firefox today · 2h 5m");
    // A sentence that fits stays on one line; a longer one wraps.
    EXPECT_EQ(view->sizeHint().height(), view->heightForWidth(10000));
    // Four repeats of a 19 character name make 76 characters, too long for one line at the maximum
    // width. The height at a width of 10000 serves as the height of a single line to compare with.
    state.setRankedApps({AppUsage {"x", QStringLiteral("Very long app name ").repeated(4), 7500, std::nullopt}});
    settle();
    EXPECT_LE(view->sizeHint().width(), WrappedTextView::kMaxWidth + 2);
    EXPECT_GT(view->sizeHint().height(), view->heightForWidth(10000));
}

// --- Rhythm ----------------------------------------------------------------------------

TEST_F(SystemWidgets, RhythmReadsTheAverageAndFollowsTheUnitSystem)
{
    // The model, the average and the unit system are all set before the view is made, so the first
    // checks need no settling: the view must build its lines from the state it finds.
    InputRhythm rhythm;
    rhythm.mouseDistanceMeters = 2;
    state.setRhythm(rhythm);
    ActivitySummary activity;
    activity.activeSeconds = 4 * 3600;
    activity.machineOnSeconds = 6 * 3600;
    state.setActivity(activity);
    average = 2 * 3600;
    prefs.setUnitSystem(UnitSystem::metric);
    auto view = make<LineListView>(WidgetKind::rhythm);
    ASSERT_TRUE(view);
    // Only a lower bound, so the view is free to ask for the average more than once.
    EXPECT_GE(averageReads, 1);
    ASSERT_EQ(view->lines().size(), 4);
    EXPECT_EQ(view->caption(), "YOUR RHYTHM");
    EXPECT_EQ(view->lines()[2].text, "Cursor traveled 2m");
    // 4 active hours against an average of 2 give the words "more than usual".
    EXPECT_EQ(view->lines()[3].text, "Active 4h · more than usual");

    ChangeCounter changes(view.get());
    prefs.setUnitSystem(UnitSystem::imperial);
    settle();
    // 2 metres are about 6.56 feet, and the text shows 6: the fraction is cut off, not rounded up
    // to 7.
    EXPECT_EQ(view->lines()[2].text, "Cursor traveled 6ft");
    EXPECT_EQ(changes.count, 1);
}

// --- Machine and Desktop ------------------------------------------------------------------

TEST_F(SystemWidgets, MachineShowsSixChipsAndAnnouncesOnlyRealChanges)
{
    auto view = make<ChipListView>(WidgetKind::machine);
    ASSERT_TRUE(view);
    ASSERT_NE(view->grid(), nullptr);
    EXPECT_EQ(view->content().chips.size(), 6);
    EXPECT_EQ(view->caption(), "YOUR MACHINE");

    ChangeCounter changes(view.get());
    state.setBattery(state.battery()); // published again, unchanged
    state.setUptimeSeconds(state.uptimeSeconds());
    settle();
    EXPECT_EQ(changes.count, 0);

    SystemLoad load;
    load.cpuUsage = 0.5;
    state.setLoad(load);
    NetworkThroughput network;
    // A rate that is not a number must come out as a dash in the chip rather than as a made-up
    // figure.
    network.downloadBytesPerSec = std::numeric_limits<double>::quiet_NaN();
    state.setNetwork(network);
    // Settling once, after both setters, is what lets the two changes merge. Settling between them
    // could produce two announcements.
    settle();
    EXPECT_EQ(changes.count, 1); // two model changes, one redraw
    EXPECT_EQ(view->content().chips[1].text, "50% CPU · steady");
    EXPECT_EQ(view->content().chips[4].text, "Network · ↓–");
}

TEST_F(SystemWidgets, DesktopHeadlineAndChipsOrNoGrid)
{
    DesktopSummary desktop;
    // Available with no items means an empty Desktop that could be read. The default summary used
    // at the end of this test stands for one that could not, and the two get different headlines.
    desktop.available = true;
    state.setDesktop(desktop);
    auto view = make<ChipListView>(WidgetKind::desktop);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->headlineView()->text(), "A clear Desktop · nicely done");
    EXPECT_EQ(view->grid(), nullptr);

    desktop.totalItems = 4;
    // The counts add up to the total of 4, and the chips follow the categories, so two categories
    // give two chips.
    desktop.counts = {{DesktopCategory::screenshots, 1}, {DesktopCategory::images, 3}};
    state.setDesktop(desktop);
    settle();
    ASSERT_NE(view->grid(), nullptr);
    EXPECT_EQ(view->content().chips.size(), 2);
    EXPECT_EQ(view->headlineView()->text(), "4 items on your Desktop · tidy enough");

    // Going back to no chips must take the grid away again, so grid() is asked anew after each
    // change instead of being kept in a variable.
    state.setDesktop(DesktopSummary {});
    settle();
    EXPECT_EQ(view->headlineView()->text(), "Desktop tidiness needs file access");
    EXPECT_EQ(view->grid(), nullptr);
}

// The column draws each view hidden, into an image; the chips must land
// there laid out, not piled up at the origin.
TEST_F(SystemWidgets, MachineRendersItsChipsThroughTheColumnSlot)
{
    QWidget* view = factory.create(WidgetKind::machine, WidgetViewContext {testPalette(), false, state, prefs});
    ASSERT_NE(view, nullptr);
    WidgetSlot slot(view, 1.0, std::nullopt);
    const QSize room = slot.sizeHint();
    // Six chips form two columns and three rows. The width lies between 2 * 240 = 480 and 2 * 260
    // + 10 = 530, and the height is at least 3 * 38 + 2 * 10 = 134.
    EXPECT_GE(room.width(), 2 * 240);
    EXPECT_LE(room.width(), 2 * 260 + 10);
    EXPECT_GE(room.height(), 3 * 38 + 2 * 10);
    const QImage image = slot.image(1.0).convertToFormat(QImage::Format_ARGB32);
    // At scale 1.0 one layout unit is one pixel; the coordinates below are worked out from the
    // room and rely on this.
    ASSERT_EQ(image.size(), room);
    const QRgb fill = testPalette().cardFill.rgb();
    // Middle of the right-hand column, on the last row of chips: card fill.
    EXPECT_EQ(image.pixel(room.width() - 40, room.height() - 19), fill);
    // Between the two rows above it: the gap stays clear.
    EXPECT_EQ(qAlpha(image.pixel(room.width() - 40, room.height() - 38 - 5)), 0);
}

// --- Devices, reminders, countdowns ---------------------------------------------------------

TEST_F(SystemWidgets, DevicesDrawNothingWithoutAccessories)
{
    auto view = make<ChipListView>(WidgetKind::devices);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->grid(), nullptr);
    // The slot receives the view itself and the unique_ptr gives it up, so the second half of the
    // test has to make a new one.
    WidgetSlot empty(view.release(), 1.0, std::nullopt);
    EXPECT_TRUE(empty.sizeHint().isEmpty());

    auto devices = make<ChipListView>(WidgetKind::devices);
    ChangeCounter changes(devices.get());
    state.setDeviceBatteries({DeviceBattery {"Magic Mouse", 80}, DeviceBattery {"AirPods Pro", 35}});
    settle();
    EXPECT_EQ(changes.count, 1);
    ASSERT_NE(devices->grid(), nullptr);
    EXPECT_EQ(devices->content().chips[1].text, "AirPods Pro 35%");
    EXPECT_GT(devices->sizeHint().height(), 38);
}

TEST_F(SystemWidgets, RemindersAppearWithTheFirstSample)
{
    auto view = make<LineListView>(WidgetKind::reminders);
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->lines().isEmpty());
    EXPECT_TRUE(view->sizeHint().isEmpty() || view->sizeHint().height() == 0);
    RemindersSummary summary;
    // The summary lists no reminders; its update time is what tells "looked and found nothing"
    // from "not sampled yet". Only the former earns a line.
    summary.updated = state.now();
    state.setReminders(summary);
    settle();
    ASSERT_EQ(view->lines().size(), 1);
    EXPECT_EQ(view->lines()[0].text, "Nothing due today · clear runway");
    EXPECT_GE(view->sizeHint().height(), CalmLine::kHeight);
}

TEST_F(SystemWidgets, CountdownsFollowTheMinuteClockAndTheSettings)
{
    const QDateTime now(QDate(2026, 6, 10), QTime(14, 40));
    state.setNow(now);
    prefs.setCountdowns({CountdownEvent {
        QUuid::createUuid(), "Launch", QDateTime(QDate(2026, 6, 10), QTime(15, 0)), CountdownRecurrence::none}});
    auto view = make<ChipListView>(WidgetKind::countdowns);
    ASSERT_TRUE(view);
    ASSERT_EQ(view->content().chips.size(), 1);
    EXPECT_EQ(view->content().chips[0].text, "Launch · in 20m");

    // 14:40 plus 20 minutes is exactly 15:00. At the target time the chip must say "now" and not
    // disappear.
    state.setNow(now.addSecs(20 * 60));
    settle();
    EXPECT_EQ(view->content().chips[0].text, "Launch · now");

    prefs.setCountdowns({});
    settle();
    EXPECT_EQ(view->grid(), nullptr);
}

// --- Progress, sun, air quality, weather ------------------------------------------------------

TEST_F(SystemWidgets, ProgressMovesWithTheMinuteClockOnly)
{
    // At midnight on June 16, 15 of the month's 30 days are over, which is the fraction 0.5. A
    // fill of 110 for one half puts the full bar at 220.
    state.setNow(QDateTime(QDate(2026, 6, 16), QTime(0, 0)));
    auto view = make<ProgressWidget>(WidgetKind::progress);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->yearRow()->label(), "2026");
    EXPECT_DOUBLE_EQ(view->monthRow()->fraction(), 0.5);
    EXPECT_DOUBLE_EQ(view->monthRow()->fillWidth(), 110);
    const QSize hint = view->sizeHint();
    EXPECT_EQ(hint.width(), ProgressBarRow::kWidth);
    EXPECT_GT(hint.height(), 2 * ProgressBarRow::kBarHeight);

    ChangeCounter changes(view.get());
    state.setLoad(SystemLoad {}); // not what the bars read
    // Publishing the same time again must not count as a change either.
    state.setNow(state.now());
    settle();
    EXPECT_EQ(changes.count, 0);
    // At the first moment of the year both fractions are 0, and both bars fall back to a minimum
    // fill of 6. Two bars move, yet only one announcement is expected.
    state.setNow(QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    settle();
    EXPECT_EQ(changes.count, 1);
    EXPECT_DOUBLE_EQ(view->yearRow()->fillWidth(), 6);
    EXPECT_DOUBLE_EQ(view->monthRow()->fillWidth(), 6);
}

TEST_F(SystemWidgets, SunLineFollowsTheClockSetting)
{
    state.setNow(QDateTime(QDate(2026, 6, 10), QTime(16, 50)));
    SolarInfo solar;
    solar.sunset = QDateTime(QDate(2026, 6, 10), QTime(18, 20));
    state.setSolar(solar);
    // Set explicitly so the expected 18:20 does not depend on the US locale of the fixture. From
    // 16:50 to 18:20 is 1h 30m.
    prefs.setUse24HourClock(true);
    auto view = make<CalmLine>(WidgetKind::sun);
    ASSERT_TRUE(view);
    EXPECT_EQ(view->content().text, "Sunset in 1h 30m · 18:20");
    EXPECT_EQ(view->drawnSymbol(), "sunset");
}

TEST_F(SystemWidgets, AirQualityAndWeatherLines)
{
    auto air = make<CalmLine>(WidgetKind::airQuality);
    ASSERT_TRUE(air);
    EXPECT_EQ(air->content().text, "Air quality will appear with location");
    // 150 is the upper edge of its band on the US scale, so this also pins down that the edge
    // belongs to the lower band.
    state.setAirQuality(AirQualityInfo {150, state.now()});
    settle();
    EXPECT_EQ(air->content().text, "AQI 150 · unhealthy for sensitive groups");
    EXPECT_EQ(air->drawnSymbol(), "aqi.medium");

    auto weather = make<CalmLine>(WidgetKind::weather);
    ASSERT_TRUE(weather);
    EXPECT_EQ(weather->content().text, "Weather will appear with location");
    EXPECT_EQ(weather->drawnSymbol(), "location.slash");
    WeatherInfo info;
    info.temperatureC = 21;
    info.code = 3;
    state.setWeather(info);
    settle();
    EXPECT_EQ(weather->drawnSymbol(), "cloud.fill");
    // The content carries a fallback beside its main symbol; here the two differ, and the check
    // above shows that the main one is drawn.
    EXPECT_EQ(weather->content().fallbackSymbol, "cloud.sun");
}

} // namespace
