/*
 * Runs WeatherService against a local HTTP fixture server and a virtual clock. Each fetch sends a
 * request or is served from the kept value, and its completion hands back an optional WeatherInfo.
 * The tests choose the server's next answer, move the clock and count requests to tell a cached
 * reply from a fresh one. Together they cover the request itself, the cache period, failures,
 * lenient parsing and a service destroyed while a request is pending.
 */
#include "Sampling/WeatherService.h"
#include "support/VirtualClock.h"
#include "support/WeatherFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const GeoCoordinate berlinCoordinate {52.520008, 13.404954};

// The service is built from the clock and the fixture's endpoints, so it is declared after them.
struct WeatherServiceTest : ::testing::Test {
    WeatherFixture fixture;
    VirtualClock clock;
    WeatherService service {clock, fixture.endpoints};

    // Runs one fetch to its completion; `sync` tells whether it completed
    // inside the call.
    std::optional<WeatherInfo> fetch(
        bool force = false, bool* sync = nullptr, const std::optional<QString>& place = QStringLiteral("Berlin"))
    {
        bool done = false;
        std::optional<WeatherInfo> answer;
        // The callback writes to locals by reference, so the helper waits for it before returning.
        service.fetch(berlinCoordinate, place, force, [&](const std::optional<WeatherInfo>& info) {
            EXPECT_FALSE(done) << "completion called twice";
            done = true;
            answer = info;
        });
        // Must be read before the wait below, as afterwards done would be true for a network reply
        // too.
        if (sync)
            *sync = done;
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return answer;
    }
};

} // namespace

TEST_F(WeatherServiceTest, ReadsARecordedAnswerAndAsksForTheRoundedCoordinate)
{
    fixture.forecast(HttpFixtureServer::json(WeatherBodies::current));
    const auto info = fetch();
    ASSERT_TRUE(info);
    EXPECT_DOUBLE_EQ(info->temperatureC, 4.7);
    EXPECT_EQ(info->apparentC, 1.9);
    EXPECT_EQ(info->code, 61);
    EXPECT_TRUE(info->isDay);
    EXPECT_EQ(info->locationName, QStringLiteral("Berlin"));
    // The virtual clock has not been advanced, so the time stamped on the answer equals the
    // current one exactly.
    EXPECT_EQ(info->updated, clock.now());
    EXPECT_EQ(service.lastFetch(), clock.now());

    ASSERT_EQ(fixture.server.requestCount(), 1);
    // The coordinate is sent with three decimals: 52.520008 becomes 52.520, trailing zero kept,
    // and 13.404954 becomes 13.405.
    const QUrlQuery query = fixture.server.requests()[0].query;
    EXPECT_EQ(query.toString(QUrl::FullyDecoded),
        QStringLiteral("latitude=52.520&longitude=13.405&current=temperature_2m,apparent_temperature,weather_code,"
                       "is_day&timezone=auto"));
}

TEST_F(WeatherServiceTest, CachesFor1800SecondsUnlessForced)
{
    fixture.forecast(HttpFixtureServer::json(WeatherBodies::current));
    ASSERT_TRUE(fetch());
    ASSERT_EQ(fixture.server.requestCount(), 1);

    // One second short of the limit, so the value is still fresh.
    clock.advance(1799s);
    bool sync = false;
    EXPECT_TRUE(fetch(false, &sync));
    EXPECT_TRUE(sync) << "a kept value is served inside the call";
    EXPECT_EQ(fixture.server.requestCount(), 1);

    EXPECT_TRUE(fetch(true, &sync));
    EXPECT_FALSE(sync);
    EXPECT_EQ(fixture.server.requestCount(), 2) << "a forced call always asks";

    // The forced call renewed the fetch time, so the age is now exactly 1800 seconds and already
    // counts as stale.
    clock.advance(1800s);
    EXPECT_TRUE(fetch());
    EXPECT_EQ(fixture.server.requestCount(), 3);

    // A last fetch in the future (the clock was set back) still counts as fresh.
    clock.setWallClock(clock.now().addSecs(-7200));
    fetch(false, &sync);
    EXPECT_TRUE(sync);
    EXPECT_EQ(fixture.server.requestCount(), 3);
}

TEST_F(WeatherServiceTest, FailuresHandBackTheLastGoodValue)
{
    struct Case {
        const char* name;
        HttpFixtureServer::Answer answer;
    };
    // These answers fail in different ways: a page that is not JSON, a body cut short, and a
    // server that does not reply at all.
    HttpFixtureServer::Answer page;
    page.status = 502;
    page.body = "<html>Bad gateway</html>";
    HttpFixtureServer::Answer cut = HttpFixtureServer::json(WeatherBodies::current);
    cut.truncate = true;
    HttpFixtureServer::Answer silent;
    silent.never = true;
    const Case cases[] = {
        {"HTTP 500 with a JSON message", HttpFixtureServer::json(R"({"error":true,"reason":"boom"})", 500)},
        {"non-JSON body", page},
        {"no temperature", HttpFixtureServer::json(R"({"current":{"weather_code":3}})")},
        {"current is not an object", HttpFixtureServer::json(R"({"current":[1]})")},
        {"truncated", cut},
        {"time-out", silent},
    };
    // Keeps the row with the silent server short.
    service.setTimeout(300ms);

    // Before any success a failure answers nothing.
    fixture.forecast(cases[0].answer);
    EXPECT_FALSE(fetch());

    // This call is not forced, yet it reaches the server: the failure before it left nothing that
    // counts as fresh.
    fixture.forecast(HttpFixtureServer::json(WeatherBodies::current));
    const auto good = fetch();
    ASSERT_TRUE(good);
    const QDateTime goodTime = *service.lastFetch();

    for (const Case& c : cases) {
        // Moves the clock so that a time wrongly renewed by a failure would differ from goodTime.
        clock.advance(10s);
        fixture.forecast(c.answer);
        // Forced, because the good value is at most 60 seconds old during the loop and would
        // otherwise be served without asking.
        const auto answer = fetch(true);
        ASSERT_TRUE(answer) << c.name;
        EXPECT_EQ(answer->updated, goodTime) << c.name;
        EXPECT_EQ(service.lastFetch(), goodTime) << c.name << ": a failure keeps the time";
    }
}

TEST_F(WeatherServiceTest, StatusIsNotExaminedAndMissingFieldsHaveDefaults)
{
    // A failing status with a usable body: the temperature alone is enough for a reading. The
    // absent code becomes 0, which reads as clear, and the absent day flag becomes day.
    fixture.forecast(HttpFixtureServer::json(R"({"current":{"temperature_2m":-3}})", 500));
    const auto info = fetch(false, nullptr, std::nullopt);
    ASSERT_TRUE(info) << "the shape decides, not the status";
    EXPECT_DOUBLE_EQ(info->temperatureC, -3);
    EXPECT_FALSE(info->apparentC);
    EXPECT_EQ(info->code, 0);
    EXPECT_EQ(WeatherService::describe(info->code, info->isDay).text, QStringLiteral("Clear"));
    EXPECT_TRUE(info->isDay);
    EXPECT_FALSE(info->locationName);

    // Here the fields are present but of the wrong kind. The code 2.5 falls back to 0 and the text
    // in place of a felt temperature counts as none, while the reading as a whole still succeeds.
    const auto night = WeatherService::parse(
        R"({"current":{"temperature_2m":1,"is_day":0,"weather_code":2.5,"apparent_temperature":"x"}})", {}, {});
    ASSERT_TRUE(night);
    EXPECT_FALSE(night->isDay);
    EXPECT_EQ(night->code, 0) << "a fractional code is not an integer";
    EXPECT_FALSE(night->apparentC);
}

TEST_F(WeatherServiceTest, AnAnswerAfterTheServiceIsGoneGivesNothing)
{
    HttpFixtureServer::Answer slow = HttpFixtureServer::json(WeatherBodies::current);
    // The delay keeps the request pending when the service is destroyed below.
    slow.delayMs = 100;
    fixture.forecast(slow);
    auto doomed = std::make_unique<WeatherService>(clock, fixture.endpoints);
    bool done = false;
    // Starts with a value, so that an empty result at the end can only come from the completion.
    std::optional<WeatherInfo> answer = WeatherInfo {};
    doomed->fetch(berlinCoordinate, std::nullopt, false, [&](const std::optional<WeatherInfo>& info) {
        done = true;
        answer = info;
    });
    // Destroying the service does not drop the completion: it still runs, with no value, so a
    // caller waiting for it is not left hanging.
    doomed.reset();
    ASSERT_TRUE(waitUntil([&] { return done; }));
    EXPECT_FALSE(answer);
}
