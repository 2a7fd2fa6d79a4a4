/*
 * Checks how the resolver turns the weather, the time of day, the user's pick and a focus session
 * into one decision: scene, source, reason and symbol. The first tests call the static functions
 * light() and match(), whose result follows from their arguments alone. The ResolverMemory tests
 * then call decide() minute by minute, where the resolver remembers the shown scene and a pending
 * one to avoid rapid changes. The last test lets the resolver track preferences and state itself
 * and counts its change signals.
 */
#include "Wallpapers/Resolver/WallpaperResolver.h"
#include "Models/WeatherInfo.h"
#include "State/AppState.h"
#include "support/EditingFixture.h"
#include "support/VirtualClock.h"

#include <gtest/gtest.h>

using Light = WallpaperResolver::Light;
using Source = WallpaperResolver::Source;
using ID = LiveWallpaperID;

namespace {

// The default day is the 61st of the year. The day matters on clear nights, where the match
// depends on the date, so those rows pass their own.
QDateTime at(int hour, int minute, QDate day = QDate(2026, 3, 2))
{
    return QDateTime(day, QTime(hour, minute));
}

WeatherInfo weather(qint64 code, bool isDay = true, std::optional<QString> place = std::nullopt, double temp = 10)
{
    WeatherInfo info;
    info.code = code;
    info.isDay = isDay;
    info.locationName = std::move(place);
    info.temperatureC = temp;
    return info;
}

// The sun times take their date from the state's own clock, so the state must already hold the day
// under test. The fraction of 0.5 keeps clear days below the threshold for the bright-day scene.
void setSun(AppState& state, QTime sunrise, QTime sunset)
{
    SolarInfo solar;
    solar.sunrise = QDateTime(state.now().date(), sunrise);
    solar.sunset = QDateTime(state.now().date(), sunset);
    solar.daylightFraction = 0.5;
    state.setSolar(solar);
}

} // namespace

TEST(WallpaperResolver, LightOfDayAroundSunriseAndSunset)
{
    struct Case {
        QTime now;
        Light expected;
    };
    // With sunrise at 6:30, dawn runs from 45 minutes before it to 75 minutes after. With sunset
    // at 20:00, dusk runs from 75 minutes before it to 30 minutes after. The start of each span
    // belongs to it and the end does not: 5:45 is dawn, but 7:45 is already day.
    const Case cases[] = {
        {QTime(5, 45), Light::dawn},
        {QTime(5, 44), Light::night},
        {QTime(7, 44), Light::dawn},
        {QTime(7, 45), Light::day},
        {QTime(18, 45), Light::dusk},
        {QTime(20, 29), Light::dusk},
        {QTime(20, 30), Light::night},
    };
    for (const Case& c : cases) {
        AppState state(QDateTime(QDate(2026, 3, 2), c.now));
        setSun(state, QTime(6, 30), QTime(20, 0));
        EXPECT_EQ(WallpaperResolver::light(state, weather(0)), c.expected) << c.now.toString().toStdString();
    }
}

TEST(WallpaperResolver, LightOfDayByTheHourWithoutSunTimes)
{
    // No sun times are set here, so the hour decides dawn and dusk, and the weather's day flag
    // separates day from night at noon.
    AppState evening(at(18, 0));
    EXPECT_EQ(WallpaperResolver::light(evening, weather(0)), Light::dusk);
    AppState noon(at(12, 0));
    EXPECT_EQ(WallpaperResolver::light(noon, weather(0, false)), Light::night);
    EXPECT_EQ(WallpaperResolver::light(noon, weather(0, true)), Light::day);
    AppState early(at(6, 0));
    EXPECT_EQ(WallpaperResolver::light(early, weather(0)), Light::dawn);
}

TEST(WallpaperResolver, MatchTable)
{
    struct Case {
        const char* name;
        QDateTime now;
        WeatherInfo weather;
        ID scene;
        QString because;
        QString symbol;
    };
    const QString place = QStringLiteral("Lyon");
    // Rain, thunder, snow and fog are matched by their code; for the other skies the light of day
    // matters too. A place is passed in several rows but appears in the reason only for rain and
    // thunder. The state has no sun times, so 19:20 counts as dusk even with the day flag off. On
    // a mild clear night day 40 gives nightfall and day 41 aurora, while frost gives aurora on day
    // 40 as well.
    const Case cases[] = {
        {"drizzle at noon", at(12, 0), weather(53, true, place), ID::rain, "it's raining in Lyon", "cloud.rain"},
        {"drizzle, no place", at(12, 0), weather(53), ID::rain, "it's raining", "cloud.rain"},
        {"thunder", at(3, 0), weather(96, false, place), ID::rain, "there's a thunderstorm in Lyon", "cloud.bolt.rain"},
        {"snow showers", at(12, 0), weather(85), ID::snowfall, "it's snowing", "snowflake"},
        {"fog", at(12, 0), weather(48), ID::mist, "it's foggy", "cloud.fog"},
        {"grey dawn", at(6, 40), weather(3), ID::mist, "it's a grey dawn", "cloud.sun"},
        {"overcast afternoon", at(14, 0), weather(3), ID::ripple, "it's overcast", "cloud"},
        {"cloudy night", at(23, 0), weather(3, false), ID::ripple, "it's a cloudy night", "cloud.moon"},
        {"clear dusk, no place", at(19, 20), weather(0, false, place), ID::tide, "the sun is setting", "sunset"},
        {"cloudy dusk", at(19, 20), weather(2), ID::fireflies, "the sun is setting", "sunset"},
        {"clear mild night, day 40", at(23, 0, QDate(2026, 2, 9)), weather(0, false), ID::nightfall,
            "it's a clear night", "moon.stars"},
        {"clear mild night, day 41", at(23, 0, QDate(2026, 2, 10)), weather(0, false), ID::aurora, "it's a clear night",
            "moon.stars"},
        {"clear frosty night, day 40", at(23, 0, QDate(2026, 2, 9)), weather(1, false, std::nullopt, -1), ID::aurora,
            "it's a clear night", "moon.stars"},
        {"calm night", at(23, 0), weather(2, false), ID::aurora, "it's a calm night", "moon.stars"},
        {"clear morning", at(9, 0), weather(0), ID::lumen, "it's a clear day", "sun.max"},
        {"clear noon, no sun times", at(12, 0), weather(0), ID::dunes, "it's a bright, clear day", "sun.max"},
        {"clouds by day", at(12, 0), weather(2), ID::lumen, "the sun is out between clouds", "cloud.sun"},
        {"clear dawn", at(6, 0), weather(1, true, place), ID::bloom, "the sun is coming up", "sunrise"},
        {"unknown code at dawn", at(6, 0), weather(30), ID::mist, "the sun is coming up", "sunrise"},
    };
    for (const Case& c : cases) {
        AppState state(c.now);
        const auto decision = WallpaperResolver::match(c.weather, state);
        EXPECT_EQ(decision.scene, c.scene) << c.name;
        EXPECT_EQ(decision.source, Source::adaptive) << c.name;
        // An absent reason compares as an empty string, so it fails the check cleanly instead of
        // reading an empty optional.
        EXPECT_EQ(decision.because.value_or(QString()), c.because) << c.name;
        EXPECT_EQ(decision.symbol, c.symbol) << c.name;
    }
}

TEST(WallpaperResolver, OvercastByTheSun)
{
    AppState dawn(at(6, 40));
    // Sunrise at 6:30 makes 6:40 dawn, and sunset at 20:00 makes 19:20 dusk, so the sun times lead
    // to the same scenes as the hour rule in the table.
    setSun(dawn, QTime(6, 30), QTime(20, 0));
    EXPECT_EQ(WallpaperResolver::match(weather(3), dawn).scene, ID::mist);
    AppState dusk(at(19, 20));
    setSun(dusk, QTime(6, 30), QTime(20, 0));
    EXPECT_EQ(WallpaperResolver::match(weather(0), dusk).scene, ID::tide);
    EXPECT_EQ(WallpaperResolver::match(weather(2), dusk).scene, ID::fireflies);
}

TEST(WallpaperResolver, BrightClearDayWantsMoreThanThreeQuartersOfDaylight)
{
    AppState state(at(12, 0));
    SolarInfo solar;
    solar.sunrise = at(6, 0);
    solar.sunset = at(21, 0);
    solar.daylightFraction = 0.8;
    state.setSolar(solar);
    EXPECT_EQ(WallpaperResolver::match(weather(0), state).scene, ID::dunes);
    // Exactly 0.75 is not enough: the comparison is strict, so this falls back to the ordinary
    // clear-day scene.
    solar.daylightFraction = 0.75;
    state.setSolar(solar);
    EXPECT_EQ(WallpaperResolver::match(weather(0), state).scene, ID::lumen);
}

TEST(WallpaperResolver, PickWaitingAndFocus)
{
    WallpaperResolver resolver;
    AppState state(at(12, 0));
    // The second argument switches adaptive choice on. Off, the pick is shown as such; on but
    // still without weather, the same pick is shown with the source marked as waiting.
    auto decision = resolver.decide(ID::orbit, false, state);
    EXPECT_EQ(decision, (WallpaperResolver::Decision {ID::orbit, Source::pick, std::nullopt, "hand.tap"}));
    decision = resolver.decide(ID::orbit, true, state);
    EXPECT_EQ(decision, (WallpaperResolver::Decision {ID::orbit, Source::waiting, std::nullopt, "hourglass"}));
    state.setWeather(weather(53));
    EXPECT_EQ(resolver.decide(ID::orbit, true, state).scene, ID::rain); // the first weather shows at once
    // Focus outranks both the weather and the pick, although rain was the decision just before.
    resolver.setFocusCalm(true);
    decision = resolver.decide(ID::orbit, true, state);
    EXPECT_EQ(decision, (WallpaperResolver::Decision {ID::ripple, Source::focus, "you're focusing", "scope"}));
    EXPECT_EQ(resolver.current(), decision);
}

// The memory, driven by a minute clock the way the app ticks.
class ResolverMemory : public ::testing::Test
{
protected:
    ResolverMemory()
        : clock(at(10, 0))
        , state(clock.now())
    {
        // Day from 06:00 to 21:00 at half daylight, so clear skies give lumen.
        SolarInfo solar;
        solar.sunrise = at(6, 0);
        solar.sunset = at(21, 0);
        solar.daylightFraction = 0.5;
        state.setSolar(solar);
    }

    // Moves the minute clock to hh:mm and decides with the weather code.
    WallpaperResolver::Decision decideAt(int hour, int minute, qint64 code)
    {
        // The clock moves by the difference to the target, so the calls within a test go forward
        // in time. The resolver receives the state and not the clock, so the state's time has to
        // be set before deciding.
        const QDateTime target = at(hour, minute);
        clock.advance(std::chrono::milliseconds(clock.now().msecsTo(target)));
        state.setNow(clock.now());
        state.setWeather(weather(code));
        return resolver.decide(ID::orbit, true, state);
    }

    // The clock must be declared before the state: members are initialised in declaration order,
    // and the state's initialiser reads clock.now().
    VirtualClock clock;
    AppState state;
    WallpaperResolver resolver;
};

TEST_F(ResolverMemory, ANewSceneWaitsForBothTimes)
{
    // A change needs the new scene to be wanted for 3 minutes and the old one to have been shown
    // for 20. Rain is pending from 10:05 and meets the first rule at 10:08, but lumen, shown since
    // 10:00, holds until 10:20.
    EXPECT_EQ(decideAt(10, 0, 0).scene, ID::lumen);
    EXPECT_EQ(decideAt(10, 5, 61).scene, ID::lumen); // rain asked for from 10:05
    EXPECT_EQ(decideAt(10, 8, 61).scene, ID::lumen); // pending long enough, shown too briefly
    EXPECT_EQ(decideAt(10, 19, 61).scene, ID::lumen);
    const auto taken = decideAt(10, 20, 61);
    EXPECT_EQ(taken.scene, ID::rain);
    EXPECT_EQ(taken.source, Source::adaptive);
}

TEST_F(ResolverMemory, ALateNewcomerWaitsItsOwnThreeMinutes)
{
    EXPECT_EQ(decideAt(10, 0, 0).scene, ID::lumen);
    // Lumen has been up for 30 minutes here, so only the pending time still counts: 10:30 + 3
    // minutes = 10:33.
    EXPECT_EQ(decideAt(10, 30, 61).scene, ID::lumen);
    EXPECT_EQ(decideAt(10, 32, 61).scene, ID::lumen);
    EXPECT_EQ(decideAt(10, 33, 61).scene, ID::rain);
}

TEST_F(ResolverMemory, GoingBackToTheShownSceneClearsThePending)
{
    decideAt(10, 0, 0);
    decideAt(10, 5, 61);
    decideAt(10, 7, 61);
    // Lumen again (with another reason, shown at once, its age kept).
    const auto back = decideAt(10, 8, 2);
    EXPECT_EQ(back.scene, ID::lumen);
    EXPECT_EQ(back.because, QStringLiteral("the sun is out between clouds"));
    // Rain again from 10:25 must wait a fresh 180 s.
    EXPECT_EQ(decideAt(10, 25, 61).scene, ID::lumen);
    // Lumen is well past its 20 minutes by now, so a pending start left over from 10:05 would
    // already have let rain in at 10:25.
    EXPECT_EQ(decideAt(10, 27, 61).scene, ID::lumen);
    EXPECT_EQ(decideAt(10, 28, 61).scene, ID::rain);
}

TEST_F(ResolverMemory, WhileWaitingTheOldReasonStaysAndFocusLeavesTheMemoryAlone)
{
    decideAt(10, 0, 0);
    const auto waiting = decideAt(10, 5, 61);
    // Reason and scene belong together: while rain is pending, the text must still explain the
    // lumen scene on screen.
    EXPECT_EQ(waiting.because, QStringLiteral("it's a clear day"));
    resolver.setFocusCalm(true);
    // The focus scene must not count as the shown scene. If it did, its own 20 minutes would run
    // from 10:10 and hold rain back until 10:30; a pending start reset at 10:20 would delay it
    // until 10:23.
    EXPECT_EQ(decideAt(10, 10, 61).scene, ID::ripple);
    resolver.setFocusCalm(false);
    // The pending rain kept its 10:05 start through the session.
    EXPECT_EQ(decideAt(10, 20, 61).scene, ID::rain);
}

TEST_F(ResolverMemory, SwitchingAdaptiveOffForgets)
{
    decideAt(10, 0, 0);
    // One decision with adaptive off drops the memory. Otherwise lumen, one minute old, would
    // block rain until 10:20.
    resolver.decide(ID::orbit, false, state);
    // Back on: the match shows at once.
    EXPECT_EQ(decideAt(10, 1, 61).scene, ID::rain);
}

// A focus session starting or ending changes the scene at once, not at the
// next minute's tick; the wallpaper views read the current decision.
TEST(WallpaperResolver, FocusChangesTheTrackedDecisionAtOnce)
{
    // The fixture is declared before the resolver, so its preferences and state outlive the object
    // that tracks them.
    EditingFixture fixture;
    fixture.prefs.setLiveWallpaperAdaptive(false);
    fixture.prefs.setLiveWallpaper(ID::dunes);
    WallpaperResolver resolver;
    resolver.track(fixture.prefs, fixture.state);
    // track() already leaves a decision in place, without a call to decide(). The counter is
    // connected after this, so that first decision is not counted.
    ASSERT_EQ(resolver.current().scene, ID::dunes);
    int changes = 0;
    QObject::connect(&resolver, &WallpaperResolver::decisionChanged, [&changes] { ++changes; });

    resolver.setFocusCalm(true);
    EXPECT_EQ(
        resolver.current(), (WallpaperResolver::Decision {ID::ripple, Source::focus, "you're focusing", "scope"}));
    EXPECT_EQ(changes, 1);
    resolver.setFocusCalm(true); // no change, no new decision
    EXPECT_EQ(changes, 1);

    // Ending the session goes straight back to the pick and counts as the second change.
    resolver.setFocusCalm(false);
    EXPECT_EQ(resolver.current().scene, ID::dunes);
    EXPECT_EQ(changes, 2);
}
