/*
 * Checks how a weather answer in JSON becomes hours and quarter hours, and how those turn into a
 * note about coming rain or snow. The network tests put a canned answer in a WeatherFixture and go
 * through fetchFrom, which blocks until the service calls back. Odd time values and missing
 * quarters are handed to parse directly, with no server. The last two tests build an
 * HourlyForecast by hand around the fixed instant t0.
 */
#include "Sampling/HourlyForecastService.h"
#include "support/VirtualClock.h"
#include "support/WeatherFixture.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using Kind = HourlyForecast::Note::Kind;

namespace {

const QDateTime t0(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);

QDateTime at(int minutes)
{
    return t0.addSecs(qint64(minutes) * 60);
}

// A quarter is stamped with its end, an hour with its start: quarter(10, 0.2) covers minutes -5 to
// 10 around t0, while hour(30, ...) runs from 30 to 90.
HourlyForecast::Quarter quarter(int endsInMinutes, double mm, double cm = 0)
{
    return HourlyForecast::Quarter {at(endsInMinutes), mm, cm};
}

HourlyForecast::Hour hour(int startsInMinutes, int chance, int code)
{
    return HourlyForecast::Hour {at(startsInMinutes), 5.0, chance, code, true};
}

std::optional<HourlyForecast> fetchFrom(
    WeatherFixture& fixture, VirtualClock& clock, std::chrono::milliseconds timeout = 20s)
{
    HourlyForecastService service(clock, fixture.endpoints);
    service.setTimeout(timeout);
    // A flag apart from the answer, because an empty answer is a valid outcome and would look like
    // no callback yet.
    bool done = false;
    std::optional<HourlyForecast> answer;
    service.fetch(GeoCoordinate {52.52, 13.405}, QStringLiteral("Berlin"), [&](const auto& forecast) {
        done = true;
        answer = forecast;
    });
    // The callback writes to locals by reference and the service lives in this function too, so
    // the wait has to come before the return. If it runs out, the test is marked failed and the
    // caller gets an empty answer.
    EXPECT_TRUE(waitUntil([&] { return done; }, 20000));
    return answer;
}

} // namespace

TEST(HourlyForecastService, ReadsRecordedAnswerWithNullsInsideArrays)
{
    WeatherFixture fixture;
    VirtualClock clock;
    fixture.forecast(HttpFixtureServer::json(WeatherBodies::hourly));
    const auto forecast = fetchFrom(fixture, clock);
    ASSERT_TRUE(forecast);

    const auto time = [](qint64 seconds) { return QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC); };
    // Hours step by 3600 s, so the 7200 s between the first two entries show the dropped hour. A
    // missing temperature removes the hour, whereas a missing chance or day flag gets a default.
    const QList<HourlyForecast::Hour> hours {
        {time(1772438400), 4.7, 10, 3, true},
        // the hour with a null temperature is left out
        {time(1772445600), 6.1, 0, 61, true}, // null chance: 0 %, null is_day: day
        {time(1772449200), 6.5, 75, 63, false},
    };
    EXPECT_EQ(forecast->hours, hours);
    const QList<HourlyForecast::Quarter> quarters {
        {time(1772439300), 0.0, 0.0}, {time(1772440200), 0.3, 0.14},
        {time(1772441100), 0.0, 0.0}, // null and beyond the end of its list
    };
    EXPECT_EQ(forecast->quarters, quarters);
    EXPECT_EQ(forecast->placeName, QStringLiteral("Berlin"));
    EXPECT_EQ(forecast->fetched, clock.now());

    // One request brings both lists, and the coordinates go out with three decimals: 52.52 becomes
    // 52.520.
    ASSERT_EQ(fixture.server.requestCount(), 1);
    EXPECT_EQ(fixture.server.requests()[0].query.toString(QUrl::FullyDecoded),
        QStringLiteral("latitude=52.520&longitude=13.405"
                       "&hourly=temperature_2m,precipitation_probability,weather_code,is_day"
                       "&minutely_15=precipitation,snowfall&forecast_hours=14&forecast_minutely_15=8"
                       "&timeformat=unixtime&timezone=auto"));
}

TEST(HourlyForecastService, AnswersNothingOnFailures)
{
    HttpFixtureServer::Answer page;
    page.body = "<html>not json</html>";
    HttpFixtureServer::Answer silent;
    silent.never = true;
    struct Case {
        const char* name;
        HttpFixtureServer::Answer answer;
    };
    // The 201 row carries the body that the test above reads with success, so the status alone
    // turns it down. In the row without a temperature the first hour has null and the second lies
    // past the end of the list; with no hour left, the whole answer fails.
    const Case cases[] = {
        {"HTTP 500 with a JSON message", HttpFixtureServer::json(R"({"error":true,"reason":"Invalid"})", 500)},
        {"201 with a good body", HttpFixtureServer::json(WeatherBodies::hourly, 201)},
        {"non-JSON body", page},
        {"no hourly", HttpFixtureServer::json(R"({"minutely_15":{}})")},
        {"times are not numbers", HttpFixtureServer::json(R"({"hourly":{"time":["a"],"temperature_2m":[1]}})")},
        {"no hour with a temperature", HttpFixtureServer::json(R"({"hourly":{"time":[1,2],"temperature_2m":[null]}})")},
        {"time-out", silent},
    };
    for (const Case& c : cases) {
        WeatherFixture fixture;
        VirtualClock clock;
        fixture.forecast(c.answer);
        EXPECT_FALSE(fetchFrom(fixture, clock, 300ms)) << c.name;
    }
}

TEST(HourlyForecastService, MissingQuartersAreNoFailure)
{
    // Each non-empty piece brings its own comma, so the empty one still leaves valid JSON. They
    // stand for an absent block, an array in place of the object, and a time list with no
    // precipitation list; the quarters are lost but the hour stays.
    for (const QByteArray& minutely :
        {QByteArray(), QByteArray(R"(,"minutely_15":[1])"), QByteArray(R"(,"minutely_15":{"time":[1,null]})")}) {
        const QByteArray body = R"({"hourly":{"time":[1772438400],"temperature_2m":[3.5]})" + minutely + "}";
        const auto forecast = HourlyForecastService::parse(body, std::nullopt, t0);
        ASSERT_TRUE(forecast) << body.constData();
        EXPECT_TRUE(forecast->quarters.isEmpty());
        EXPECT_EQ(forecast->hours.size(), 1);
    }
}

TEST(HourlyForecastService, TimesBeyondAnyCalendarAreClampedNotWrapped)
{
    // Seconds far outside the 64-bit range of milliseconds: converting them
    // unclamped is undefined (on x86 the far future wraps into the far past).
    const QByteArray body = R"({"hourly":{"time":[1e300,-1e300,1772438400],"temperature_2m":[1,2,3]},)"
                            R"("minutely_15":{"time":[1e300],"precipitation":[0.5]}})";
    const auto forecast = HourlyForecastService::parse(body, std::nullopt, t0);
    ASSERT_TRUE(forecast);
    // Clamped entries keep their place in the list: the far future stays first although it would
    // sort last.
    ASSERT_EQ(forecast->hours.size(), 3);
    const QDateTime latest(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
    const QDateTime earliest(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc());
    EXPECT_EQ(forecast->hours[0].time, latest);
    EXPECT_EQ(forecast->hours[1].time, earliest);
    EXPECT_EQ(forecast->hours[2].time, QDateTime::fromSecsSinceEpoch(1772438400, QTimeZone::utc()));
    ASSERT_EQ(forecast->quarters.size(), 1);
    EXPECT_EQ(forecast->quarters[0].time, latest);
}

TEST(HourlyForecast, UpcomingKeepsTheHourStillRunning)
{
    HourlyForecast forecast;
    // The hour from -60 ends exactly at t0 and is dropped; the one from -59 has a minute left and
    // stays. The limit of 2 then cuts off the hour at 61.
    forecast.hours = {hour(-60, 0, 0), hour(-59, 0, 0), hour(1, 0, 0), hour(61, 0, 0)};
    const auto next = forecast.upcoming(t0, 2);
    ASSERT_EQ(next.size(), 2);
    EXPECT_EQ(next[0].time, at(-59));
    EXPECT_EQ(next[1].time, at(1));
    EXPECT_TRUE(forecast.upcoming(t0, 0).isEmpty());
}

TEST(HourlyForecast, PrecipitationNote)
{
    using Note = HourlyForecast::Note;
    struct Case {
        const char* name;
        QList<HourlyForecast::Quarter> quarters;
        QList<HourlyForecast::Hour> hours;
        Note expected;
    };
    // The running hour promises rain at 90 %, yet these rows expect no note: it is passed over,
    // and the next hour is dry.
    const QList<HourlyForecast::Hour> dryHours {hour(-30, 90, 61), hour(30, 0, 3)};
    // A quarter with 0.09 mm counts as dry, one with 0.2 mm as wet. The one ending at 30 starts at
    // 15, hence startsIn(15). A start 2 minutes away is reported as 5 minutes but keeps its exact
    // instant at(2); one 45 minutes away is still reported, one 47 minutes away is not. Hours need
    // a chance of 60 % and a wet weather code, and the search ends with the fourth hour, the
    // running one included.
    const Case cases[] = {
        {"falling now", {quarter(-5, 5), quarter(10, 0.2)}, {}, Note::nowFalling(false)},
        {"snowing now", {quarter(10, 0.2, 0.1)}, {}, Note::nowFalling(true)},
        {"0.09 now, 0.3 in the quarter ending in 30 min", {quarter(5, 0.09), quarter(20, 0), quarter(30, 0.3)}, {},
            Note::startsIn(15, false, at(15))},
        {"start 2 minutes away", {quarter(10, 0), quarter(17, 0.5, 1)}, {}, Note::startsIn(5, true, at(2))},
        {"start 45 minutes away", {quarter(60, 1)}, {}, Note::startsIn(45, false, at(45))},
        {"start 47 minutes away, hours dry", {quarter(62, 1)}, dryHours, Note::nothing()},
        {"only the first wet quarter counts", {quarter(62, 1), quarter(70, 2)}, dryHours, Note::nothing()},
        {"the running hour never gives later", {}, {hour(-30, 90, 61), hour(30, 0, 61)}, Note::nothing()},
        {"next hour 60 % rain", {}, {hour(-30, 0, 0), hour(30, 60, 61)}, Note::later(at(30), false)},
        {"next hour 59 % rain", {}, {hour(-30, 0, 0), hour(30, 59, 61)}, Note::nothing()},
        {"overcast at 100 %", {}, {hour(-30, 0, 0), hour(30, 100, 3)}, Note::nothing()},
        {"thunderstorm", {}, {hour(-30, 0, 0), hour(30, 80, 95)}, Note::later(at(30), false)},
        {"snow in the fourth hour", {}, {hour(-30, 0, 0), hour(30, 0, 0), hour(90, 0, 0), hour(150, 70, 73)},
            Note::later(at(150), true)},
        {"the fifth hour is too far", {},
            {hour(-30, 0, 0), hour(30, 0, 0), hour(90, 0, 0), hour(150, 0, 0), hour(210, 90, 63)}, Note::nothing()},
        {"a quarter already over is ignored", {quarter(0, 3)}, {}, Note::nothing()},
    };
    for (const Case& c : cases) {
        HourlyForecast forecast;
        forecast.quarters = c.quarters;
        forecast.hours = c.hours;
        const Note note = forecast.precipitationNote(t0);
        EXPECT_EQ(note, c.expected) << c.name << ": kind " << int(note.kind) << " minutes " << note.minutes;
    }
}
