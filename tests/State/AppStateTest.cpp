/*
 * Checks AppState as a plain value holder that announces its changes, plus the two values it
 * derives on reading: moodFraction() and topApp(). The mood comes from the local hour or, once a
 * sunrise is known, from the solar fraction. The property tests share the table from
 * propertyCases(), whose rows say how to assign a value, which signal belongs to it and how to
 * recognise the value afterwards. Rows are matched to the meta-object by index, so a property
 * added to AppState needs a row at the same position.
 */
#include "State/AppState.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QTimeZone>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <gtest/gtest.h>
#include <numbers>

namespace {

// Runs a test under a fixed POSIX time zone and puts the previous one back, so
// the hour that moodFraction sees does not depend on the machine.
class ScopedTimeZone
{
public:
    // The old value is saved in the initializers, before the body overwrites it. The C library may
    // keep the zone it has already read, so tzset() makes it read TZ again.
    explicit ScopedTimeZone(const char* zone)
        : m_hadZone(qEnvironmentVariableIsSet("TZ"))
        , m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        tzset();
    }
    // An unset TZ must be unset again rather than set to an empty string, which the C library does
    // not treat the same way. The second tzset() makes the restored zone take effect for the tests
    // that follow.
    ~ScopedTimeZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }

private:
    // qgetenv() returns an empty array both for an unset and for an empty variable, so the saved
    // text alone cannot tell which of the two to restore.
    bool m_hadZone;
    QByteArray m_previous;
};

// The instant is fixed in UTC on one date. Which local hour it falls in depends on the zone that
// the test has set, so a test that reads the hourly mood needs a ScopedTimeZone first.
QDateTime utcAt(int hour, int minute)
{
    return QDateTime(QDate(2024, 3, 12), QTime(hour, minute), QTimeZone::utc());
}

// Takes the part after the last dot as the second field: "org.example.editor" gives "editor".
AppUsage usage(const QString& bundleID, double seconds)
{
    return AppUsage {bundleID, bundleID.section(QLatin1Char('.'), -1), seconds, std::nullopt};
}

} // namespace

// The expected values follow sin(pi * (hour - 6) / 12) between 6 and 18 and are 0 outside. Hour 8
// gives sin(pi / 6) = 0.5, hour 12 gives sin(pi / 2) = 1, and hour 16 gives sin(10 * pi / 12) =
// 0.5 again. Minutes do not count, so 12:59 still reads as 12.
TEST(AppStateMood, FollowsTheWholeLocalHourWithoutASunrise)
{
    const ScopedTimeZone zone("UTC");
    const double sin15 = std::sin(std::numbers::pi / 12); // 0.2588...
    struct Case {
        int hour;
        int minute;
        double expected;
    };
    // The rows sit on both sides of each edge: 5:59 and 6:00 in the morning, 18:00 and 19:00 in
    // the evening, and the last minute of an hour where a fractional hour would give another
    // result.
    const Case cases[] = {
        {0, 0, 0.0},
        {5, 59, 0.0},
        {6, 0, 0.0},
        {6, 59, 0.0}, // still the hour of 06, not a fraction of the way to 07
        {7, 0, sin15},
        {8, 0, 0.5},
        {12, 0, 1.0},
        {12, 59, 1.0},
        {16, 0, 0.5},
        {17, 0, sin15},
        {18, 0, 0.0},
        {19, 0, 0.0},
        {23, 59, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.hour << ":" << c.minute);
        AppState state(utcAt(c.hour, c.minute));
        const double mood = state.moodFraction();
        EXPECT_NEAR(mood, c.expected, 1e-9);
        // The tolerance above would accept a value such as -1e-10 or slightly more than 1. These
        // two bounds have no tolerance, so rounding in the sine must not leave the range from 0 to
        // 1.
        EXPECT_GE(mood, 0.0);
        EXPECT_LE(mood, 1.0);
    }
}

TEST(AppStateMood, UsesTheLocalHourNotTheUtcHour)
{
    // POSIX sign convention: "XYZ-3" is three hours ahead of UTC.
    const ScopedTimeZone zone("XYZ-3");
    // 9:00 UTC plus three hours is local noon, the top of the curve. Read as hour 9 it would give
    // sin(pi / 4), about 0.71.
    AppState state(utcAt(9, 0)); // 12:00 local
    EXPECT_NEAR(state.moodFraction(), 1.0, 1e-9);

    state.setNow(utcAt(16, 30)); // 19:30 local, dark; 16:00 in UTC would read 0.5
    EXPECT_DOUBLE_EQ(state.moodFraction(), 0.0);
}

TEST(AppStateMood, KnownSunriseGivesTheSolarFractionWhateverTheHour)
{
    const ScopedTimeZone zone("UTC");
    struct Case {
        int hour;
        double fraction;
    };
    // At 3, 12 and 22 the hourly curve would give 0, 1 and 0, far from the fractions set here, so
    // these rows fail if the hour still has a say.
    const Case cases[] = {{3, 0.9}, {12, 0.3}, {18, 0.0}, {22, 1.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        AppState state(utcAt(c.hour, 0));
        // The sunset is left out on purpose: a sunrise alone is enough to switch to the solar
        // fraction.
        state.setSolar(SolarInfo {utcAt(6, 10), std::nullopt, c.fraction});
        EXPECT_DOUBLE_EQ(state.moodFraction(), c.fraction);
    }
}

TEST(AppStateMood, SunsetAloneDoesNotReplaceTheHourlyCurve)
{
    const ScopedTimeZone zone("UTC");
    AppState state(utcAt(12, 0));
    // The fraction of 0.25 must be ignored as long as the sunrise is absent; noon on the hourly
    // curve gives 1.
    state.setSolar(SolarInfo {std::nullopt, utcAt(18, 40), 0.25});
    EXPECT_NEAR(state.moodFraction(), 1.0, 1e-9);
}

// One object goes through every source in turn, so a mood cached at the first read would show up
// as 0.5 in a later step.
TEST(AppStateMood, IsRecomputedOnEveryRead)
{
    const ScopedTimeZone zone("UTC");
    AppState state(utcAt(8, 0));
    EXPECT_NEAR(state.moodFraction(), 0.5, 1e-9);
    state.setNow(utcAt(12, 0));
    EXPECT_NEAR(state.moodFraction(), 1.0, 1e-9);
    state.setSolar(SolarInfo {utcAt(6, 0), utcAt(18, 0), 0.4});
    EXPECT_DOUBLE_EQ(state.moodFraction(), 0.4);
    // An empty SolarInfo takes the sunrise away again, and the mood falls back to the curve for
    // the noon set earlier.
    state.setSolar(SolarInfo {});
    EXPECT_NEAR(state.moodFraction(), 1.0, 1e-9);
}

TEST(AppStateTopApp, IsTheHeadOfTheRankingOrAbsent)
{
    AppState state;
    EXPECT_FALSE(state.topApp().has_value());

    const AppUsage editor = usage(QStringLiteral("org.example.editor"), 120);
    state.setRankedApps({editor});
    // Stops the test when the value is absent, since the next line dereferences the optional.
    ASSERT_TRUE(state.topApp().has_value());
    EXPECT_EQ(*state.topApp(), editor);

    // The list arrives ranked; the head wins even when a later entry has more seconds.
    const AppUsage browser = usage(QStringLiteral("org.example.browser"), 900);
    state.setRankedApps({editor, browser});
    EXPECT_EQ(*state.topApp(), editor);

    // An emptied ranking must clear the top app too; the editor from before may not linger.
    state.setRankedApps({});
    EXPECT_FALSE(state.topApp().has_value());
}

// Pins what a reader of the state sees before any source has delivered. An empty optional stands
// for "not known", while plain numbers begin at 0, so the two cases have to be kept apart here.
TEST(AppStateCreation, StartsWithTheDocumentedInitialValues)
{
    const QDateTime created = utcAt(10, 15);
    // Being const, the object can only be read, so the values below are those of the constructor.
    const AppState state(created);

    EXPECT_TRUE(state.rankedApps().isEmpty());
    EXPECT_FALSE(state.currentAppName().has_value());

    EXPECT_EQ(state.rhythm().keystrokesPerMinute, 0);
    EXPECT_EQ(state.rhythm().totalKeystrokes, 0);
    EXPECT_EQ(state.rhythm().mouseClicks, 0);
    EXPECT_EQ(state.rhythm().mouseDistanceMeters, 0);
    EXPECT_EQ(state.rhythm().dailyAverageKPM, 0);

    const ActivitySummary& activity = state.activity();
    EXPECT_FALSE(activity.firstActive.has_value());
    EXPECT_FALSE(activity.lastActive.has_value());
    EXPECT_EQ(activity.activeSeconds, 0);
    EXPECT_EQ(activity.machineOnSeconds, 0);
    EXPECT_EQ(activity.appSwitches, 0);
    EXPECT_EQ(activity.longestFocusSeconds, 0);
    EXPECT_FALSE(activity.longestFocusApp.has_value());
    EXPECT_FALSE(activity.isIdle);

    // Before the first battery reading the machine counts as having a battery
    // at 0 % on battery power, not as a battery-less desktop.
    const BatteryInfo& battery = state.battery();
    EXPECT_EQ(battery.percentage, 0);
    EXPECT_FALSE(battery.isCharging);
    EXPECT_FALSE(battery.isPluggedIn);
    EXPECT_FALSE(battery.minutesRemaining.has_value());
    EXPECT_FALSE(battery.health.has_value());
    EXPECT_FALSE(battery.cycleCount.has_value());
    EXPECT_TRUE(battery.isPresent);

    EXPECT_EQ(state.load().cpuUsage, 0);
    EXPECT_EQ(state.load().memoryUsedBytes, 0u);
    EXPECT_EQ(state.load().memoryTotalBytes, 0u);
    EXPECT_EQ(state.load().memoryPressure, 0);
    EXPECT_EQ(state.disk().freeBytes, 0);
    EXPECT_EQ(state.disk().totalBytes, 0);
    EXPECT_EQ(state.network().uploadBytesPerSec, 0);
    EXPECT_EQ(state.network().downloadBytesPerSec, 0);
    EXPECT_FALSE(state.network().ssid.has_value());
    EXPECT_EQ(state.uptimeSeconds(), 0);
    EXPECT_FALSE(state.weather().has_value());

    EXPECT_FALSE(state.solar().sunrise.has_value());
    EXPECT_FALSE(state.solar().sunset.has_value());
    EXPECT_EQ(state.solar().daylightFraction, 0);

    EXPECT_FALSE(state.calendar().nextEventStart.has_value());
    EXPECT_FALSE(state.calendar().nextEventTitle.has_value());
    EXPECT_EQ(state.calendar().eventsToday, 0);
    EXPECT_FALSE(state.calendar().minutesUntilNext.has_value());

    EXPECT_EQ(state.focus(), FocusState::unknown);

    EXPECT_EQ(state.desktop().totalItems, 0);
    EXPECT_TRUE(state.desktop().counts.isEmpty());
    EXPECT_EQ(state.desktop().screenshotBytes, 0);
    EXPECT_FALSE(state.desktop().available);

    EXPECT_TRUE(state.stripeStats().isEmpty());
    EXPECT_TRUE(state.githubStats().isEmpty());
    EXPECT_TRUE(state.customResults().isEmpty());
    EXPECT_TRUE(state.revenueStats().isEmpty());
    EXPECT_TRUE(state.aiUsage().isEmpty());
    EXPECT_TRUE(state.analyticsStats().isEmpty());
    EXPECT_TRUE(state.simpleStats().isEmpty());
    EXPECT_FALSE(state.quote().has_value());
    EXPECT_FALSE(state.onThisDay().has_value());
    EXPECT_FALSE(state.apod().has_value());
    EXPECT_FALSE(state.iss().has_value());

    // This comparison would still hold if the struct's own defaults changed, because both sides
    // would change together. The field checks below pin the actual values.
    EXPECT_EQ(state.reminders(), RemindersSummary {});
    EXPECT_EQ(state.reminders().dueToday, 0);
    EXPECT_EQ(state.reminders().overdue, 0);
    EXPECT_TRUE(state.reminders().topTitles.isEmpty());
    EXPECT_FALSE(state.reminders().updated.has_value());

    EXPECT_TRUE(state.deviceBatteries().isEmpty());
    EXPECT_FALSE(state.airQuality().has_value());
    EXPECT_FALSE(state.detailRevealed());
    EXPECT_EQ(state.now(), created);
    EXPECT_EQ(state.dockInsets(), EdgeInsets {});
}

// The creation time cannot be predicted, so it is enclosed between two readings of the same clock.
// Both bounds are inclusive because the three readings can fall in the same millisecond.
TEST(AppStateCreation, DefaultNowIsTheMomentOfCreation)
{
    const QDateTime before = QDateTime::currentDateTime();
    const AppState state;
    const QDateTime after = QDateTime::currentDateTime();
    EXPECT_GE(state.now(), before);
    EXPECT_LE(state.now(), after);
}

namespace {

// One row per property, in declaration order: how to assign a value that
// differs from the initial one, and how to tell that it arrived.
struct PropertyCase {
    const char* name;
    // A member pointer serves two uses: connecting to the signal, and finding its QMetaMethod for
    // comparison with the declared NOTIFY signal.
    void (AppState::*signal)();
    std::function<void(AppState&)> assign;
    // Has to be false for a new AppState, or the tests would pass without any assignment having
    // arrived.
    std::function<bool(const AppState&)> holdsNewValue;
};

// The order of the rows is part of the contract, since the tests use a row's index as the
// property's index in the meta-object. A row in the wrong place fails the name check. Lambdas that
// need the stamp or the id capture them by value, because they outlive this function's locals.
std::vector<PropertyCase> propertyCases()
{
    // The "now" row assigns the day after this stamp, so it differs from the 9:00 on 12 March with
    // which the property tests create their states.
    const QDateTime stamp = utcAt(9, 30);
    // A fixed id rather than a random one: the meta-object test assigns with one table and checks
    // with another, and both calls have to produce the same id.
    const QUuid id = QUuid::fromString(QStringLiteral("{0f8fad5b-d9cb-469f-a165-70867728950e}"));
    return {
        {"rankedApps", &AppState::rankedAppsChanged,
            [](AppState& s) { s.setRankedApps({usage(QStringLiteral("org.example.mail"), 60)}); },
            [](const AppState& s) { return s.rankedApps().size() == 1; }},
        {"currentAppName", &AppState::currentAppNameChanged,
            [](AppState& s) { s.setCurrentAppName(QStringLiteral("Mail")); },
            [](const AppState& s) { return s.currentAppName() == QStringLiteral("Mail"); }},
        {"rhythm", &AppState::rhythmChanged,
            [](AppState& s) {
                // The fields are filled by position. The numbers all differ, and the check reads
                // the second and the last, so values that end up in the wrong field are noticed.
                s.setRhythm(InputRhythm {42, 1000, 50, 12.5, 38});
            },
            [](const AppState& s) { return s.rhythm().totalKeystrokes == 1000 && s.rhythm().dailyAverageKPM == 38; }},
        {"activity", &AppState::activityChanged,
            [](AppState& s) {
                ActivitySummary a;
                a.appSwitches = 7;
                a.isIdle = true;
                s.setActivity(a);
            },
            [](const AppState& s) { return s.activity().appSwitches == 7 && s.activity().isIdle; }},
        {"battery", &AppState::batteryChanged,
            [](AppState& s) {
                // Ends with true for a present battery, which is also the initial value. The check
                // therefore relies on the percentage and the cycle count, which start as 0 and
                // absent.
                s.setBattery(BatteryInfo {80, true, true, 45, 92, 301, true});
            },
            [](const AppState& s) { return s.battery().percentage == 80 && s.battery().cycleCount == 301; }},
        {"load", &AppState::loadChanged,
            [](AppState& s) {
                // Used and total memory differ, 4 and 16, so the check on 16 cannot be met by the
                // used amount.
                s.setLoad(SystemLoad {0.25, 4, 16, 0.1});
            },
            [](const AppState& s) { return s.load().memoryTotalBytes == 16; }},
        {"disk", &AppState::diskChanged,
            [](AppState& s) {
                s.setDisk(DiskInfo {10, 100});
            },
            [](const AppState& s) { return s.disk().freeBytes == 10 && s.disk().totalBytes == 100; }},
        {"network", &AppState::networkChanged,
            [](AppState& s) {
                s.setNetwork(NetworkThroughput {1.5, 2.5, QStringLiteral("home")});
            },
            [](const AppState& s) { return s.network().ssid == QStringLiteral("home"); }},
        {"uptimeSeconds", &AppState::uptimeSecondsChanged, [](AppState& s) { s.setUptimeSeconds(3600.5); },
            [](const AppState& s) { return s.uptimeSeconds() == 3600.5; }},
        {"weather", &AppState::weatherChanged,
            [stamp](AppState& s) {
                s.setWeather(WeatherInfo {21.5, 20.0, 3, true, QStringLiteral("Oslo"), stamp});
            },
            [](const AppState& s) { return s.weather() && s.weather()->code == 3; }},
        {"solar", &AppState::solarChanged,
            [stamp](AppState& s) {
                // Only the fraction is compared; 0.7 differs from the initial 0.
                s.setSolar(SolarInfo {stamp, std::nullopt, 0.7});
            },
            [](const AppState& s) { return s.solar().daylightFraction == 0.7; }},
        {"calendar", &AppState::calendarChanged,
            [stamp](AppState& s) {
                s.setCalendar(CalendarSummary {stamp, QStringLiteral("Standup"), 4, 12});
            },
            [](const AppState& s) { return s.calendar().eventsToday == 4; }},
        {"focus", &AppState::focusChanged, [](AppState& s) { s.setFocus(FocusState::on); },
            [](const AppState& s) { return s.focus() == FocusState::on; }},
        {"desktop", &AppState::desktopChanged,
            [](AppState& s) {
                // The total agrees with the single count of 3 images. The check reads the count
                // and the availability flag, which starts as false.
                s.setDesktop(DesktopSummary {3, {{DesktopCategory::images, 3}}, 0, true});
            },
            [](const AppState& s) {
                return s.desktop().available && s.desktop().counts.value(DesktopCategory::images) == 3;
            }},
        {"stripeStats", &AppState::stripeStatsChanged,
            [id](AppState& s) {
                // Only the id is set, as it is what the check compares; the other fields keep
                // their defaults.
                StripeStats stats;
                stats.connectionId = id;
                s.setStripeStats({stats});
            },
            [id](const AppState& s) {
                return s.stripeStats().size() == 1 && s.stripeStats().first().connectionId == id;
            }},
        {"githubStats", &AppState::githubStatsChanged,
            [](AppState& s) {
                GitHubStats stats;
                stats.username = QStringLiteral("octo");
                s.setGithubStats({stats});
            },
            [](const AppState& s) { return s.githubStats().size() == 1; }},
        {"customResults", &AppState::customResultsChanged,
            [id](AppState& s) {
                s.setCustomResults({CustomAPIResult {id, QStringLiteral("Status"), {}, std::nullopt}});
            },
            [](const AppState& s) { return s.customResults().size() == 1; }},
        {"revenueStats", &AppState::revenueStatsChanged,
            [](AppState& s) {
                RevenueStats stats;
                stats.provider = QStringLiteral("dodo");
                s.setRevenueStats({stats});
            },
            [](const AppState& s) { return s.revenueStats().size() == 1; }},
        {"aiUsage", &AppState::aiUsageChanged, [](AppState& s) { s.setAiUsage({AIUsageStats {}}); },
            [](const AppState& s) { return s.aiUsage().size() == 1; }},
        {"analyticsStats", &AppState::analyticsStatsChanged,
            [](AppState& s) {
                // Default elements are enough here because the check looks at the length of the
                // list, which starts at 0.
                s.setAnalyticsStats({AnalyticsStats {}, AnalyticsStats {}});
            },
            [](const AppState& s) { return s.analyticsStats().size() == 2; }},
        {"simpleStats", &AppState::simpleStatsChanged,
            [](AppState& s) { s.setSimpleStats({SimpleIntegrationStats {}}); },
            [](const AppState& s) { return s.simpleStats().size() == 1; }},
        {"quote", &AppState::quoteChanged,
            [](AppState& s) {
                s.setQuote(QuoteInfo {QStringLiteral("Less is more."), QStringLiteral("Someone")});
            },
            [](const AppState& s) { return s.quote() && s.quote()->author == QStringLiteral("Someone"); }},
        {"onThisDay", &AppState::onThisDayChanged,
            [](AppState& s) {
                s.setOnThisDay(OnThisDayInfo {QStringLiteral("1969"), QStringLiteral("Event")});
            },
            [](const AppState& s) { return s.onThisDay() && s.onThisDay()->year == QStringLiteral("1969"); }},
        {"apod", &AppState::apodChanged,
            [](AppState& s) {
                s.setApod(APODInfo {QStringLiteral("Nebula"), QStringLiteral("2024-03-12"), std::nullopt});
            },
            [](const AppState& s) { return s.apod().has_value(); }},
        {"iss", &AppState::issChanged,
            [](AppState& s) {
                // Both leading optionals stay empty: a known altitude alone makes a valid value.
                s.setIss(ISSInfo {std::nullopt, std::nullopt, 417});
            },
            [](const AppState& s) { return s.iss() && s.iss()->altitudeKm == 417; }},
        {"reminders", &AppState::remindersChanged,
            [stamp](AppState& s) {
                s.setReminders(RemindersSummary {2, 1, {QStringLiteral("Call")}, stamp});
            },
            [](const AppState& s) { return s.reminders().overdue == 1; }},
        {"deviceBatteries", &AppState::deviceBatteriesChanged,
            [](AppState& s) {
                s.setDeviceBatteries({DeviceBattery {QStringLiteral("Mouse"), 80}});
            },
            [](const AppState& s) { return s.deviceBatteries().size() == 1; }},
        {"airQuality", &AppState::airQualityChanged,
            [stamp](AppState& s) {
                s.setAirQuality(AirQualityInfo {42, stamp});
            },
            [](const AppState& s) { return s.airQuality() && s.airQuality()->aqi == 42; }},
        {"detailRevealed", &AppState::detailRevealedChanged, [](AppState& s) { s.setDetailRevealed(true); },
            [](const AppState& s) { return s.detailRevealed(); }},
        {"now", &AppState::nowChanged, [stamp](AppState& s) { s.setNow(stamp.addDays(1)); },
            [stamp](const AppState& s) { return s.now() == stamp.addDays(1); }},
        {"dockInsets", &AppState::dockInsetsChanged,
            [](AppState& s) {
                // Only the bottom inset is set, so a mix-up of the four sides leaves the check at
                // 0 instead of 72.
                s.setDockInsets(EdgeInsets {0, 0, 72, 0});
            },
            [](const AppState& s) { return s.dockInsets().bottom == 72; }},
    };
}

} // namespace

TEST(AppStateProperties, AreDeclaredInOrderWithTheirOwnNotifySignal)
{
    const std::vector<PropertyCase> cases = propertyCases();
    const QMetaObject& meta = AppState::staticMetaObject;
    // propertyCount() includes the properties inherited from QObject, such as objectName;
    // propertyOffset() is where AppState's own begin. The test stops on a mismatch, because the
    // loop would otherwise read past the declared properties or leave some unchecked.
    ASSERT_EQ(meta.propertyCount() - meta.propertyOffset(), int(cases.size()));
    for (size_t i = 0; i < cases.size(); ++i) {
        const QMetaProperty property = meta.property(meta.propertyOffset() + int(i));
        SCOPED_TRACE(cases[i].name);
        EXPECT_STREQ(property.name(), cases[i].name);
        EXPECT_TRUE(property.isWritable());
        // Compares the signal itself, so two properties that share one NOTIFY signal, or have
        // theirs swapped, fail here even when their names are right.
        EXPECT_EQ(property.notifySignal(), QMetaMethod::fromSignal(cases[i].signal));
    }
}

TEST(AppStateProperties, EachAssignmentEmitsItsOwnSignalThenChangedOnce)
{
    const std::vector<PropertyCase> cases = propertyCases();
    for (const PropertyCase& current : cases) {
        SCOPED_TRACE(current.name);
        // A new state per row keeps the values and connections of earlier rows out of the counts.
        AppState state(utcAt(9, 0));

        // One counter per property signal. Listening to all of them shows not just that the right
        // signal fires but also that a setter sets off no other.
        std::vector<int> counts(cases.size(), 0);
        for (size_t i = 0; i < cases.size(); ++i)
            QObject::connect(&state, cases[i].signal, [&counts, i] { ++counts[i]; });

        // Observers must see the new value from inside the notification, and the
        // property's own signal must already have fired when changed() arrives.
        int changedCount = 0;
        bool ownSignalFirst = false;
        bool valueVisibleInSignal = false;
        // The loop variable is a reference into the vector, so its distance from the first element
        // is the row's index; the third row gives 2. Iterating by copy would make this subtraction
        // meaningless.
        const size_t own = size_t(&current - cases.data());
        // Sender and lambda live in the same thread, so the connection is direct and this runs
        // inside the setter. It yields false if the signal is emitted before the value is stored.
        QObject::connect(&state, current.signal, [&] { valueVisibleInSignal = current.holdsNewValue(state); });
        QObject::connect(&state, &AppState::changed, [&] {
            ++changedCount;
            // Holds during the first assignment only: at the second the counter is already 2 and
            // the flag turns false. It is therefore checked before the value is assigned again.
            ownSignalFirst = counts[own] == 1;
        });

        current.assign(state);

        EXPECT_TRUE(current.holdsNewValue(state));
        EXPECT_TRUE(valueVisibleInSignal);
        EXPECT_TRUE(ownSignalFirst);
        EXPECT_EQ(changedCount, 1);
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(counts[i], i == own ? 1 : 0) << "signal of " << cases[i].name;

        // Assigning the same value again is still an assignment and is announced.
        current.assign(state);
        // One announcement from each of the two assignments; a setter that skips equal values
        // would leave both counters at 1.
        EXPECT_EQ(counts[own], 2);
        EXPECT_EQ(changedCount, 2);
    }
}

TEST(AppStateProperties, WriteThroughTheMetaObjectReachesTheSetter)
{
    // Generic observers (settings previews, debugging tools) go through the
    // meta-object; a property whose WRITE is wired to the wrong setter would
    // change another value or none.
    AppState source(utcAt(9, 0));
    // A single source receives all values, so each read below has something other than the initial
    // value to hand on.
    for (const PropertyCase& c : propertyCases())
        c.assign(source);

    const std::vector<PropertyCase> cases = propertyCases();
    const QMetaObject& meta = AppState::staticMetaObject;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        // The target is new for each property, so the value can only come from the one write below
        // and not from an earlier row.
        AppState target(utcAt(9, 0));
        const QMetaProperty property = meta.property(meta.propertyOffset() + int(i));
        int changedCount = 0;
        QObject::connect(&target, &AppState::changed, [&] { ++changedCount; });
        // The value travels as a QVariant from the source's getter to the target's setter. write()
        // returns false for a property that cannot be written or a value that cannot be converted,
        // and then the checks below would mean nothing.
        ASSERT_TRUE(property.write(&target, property.read(&source)));
        EXPECT_TRUE(cases[i].holdsNewValue(target));
        // A write through the meta-object has to be announced just like a direct call of the
        // setter.
        EXPECT_EQ(changedCount, 1);
    }
}
