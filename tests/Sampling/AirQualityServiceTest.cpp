/*
 * Runs the air quality service against an HTTP fixture server and a virtual clock, so the test
 * decides both what the server answers and how old a kept value is. The helper fetch() turns the
 * callback interface into a plain return value by waiting until the answer is in. A test sets the
 * server's answer first, then fetches, and then looks at the value and at the requests the server
 * recorded.
 */
#include "Sampling/AirQualityService.h"
#include "Sampling/WeatherService.h"
#include "support/VirtualClock.h"
#include "support/WeatherFixture.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

const GeoCoordinate precise {52.5200081, 13.4049541};

struct AirQualityServiceTest : ::testing::Test {
    WeatherFixture fixture;
    VirtualClock clock;
    AirQualityService service {clock, fixture.endpoints};

    // Reports through sync whether the callback already ran inside service.fetch(), which is how a
    // test tells a cached answer from one that took a request. It has to be read before the wait,
    // as done is true afterwards either way.
    std::optional<AirQualityInfo> fetch(bool* sync = nullptr)
    {
        bool done = false;
        std::optional<AirQualityInfo> answer;
        service.fetch(precise, [&](const std::optional<AirQualityInfo>& info) {
            // One fetch must answer once: a second call finds done already set and fails here.
            EXPECT_FALSE(done);
            done = true;
            answer = info;
        });
        if (sync)
            *sync = done;
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return answer;
    }
};

} // namespace

TEST_F(AirQualityServiceTest, SendsTheCoordinateRoundedLikeTheWeather)
{
    fixture.airQuality(
        HttpFixtureServer::json(R"({"latitude":52.5,"current":{"time":"2026-03-02T09:00","us_aqi":42}})"));
    fixture.forecast(HttpFixtureServer::json(WeatherBodies::current));
    const auto info = fetch();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->aqi, 42);
    EXPECT_EQ(info->updated, clock.now());

    WeatherService weather(clock, fixture.endpoints);
    bool done = false;
    weather.fetch(precise, std::nullopt, true, [&](const auto&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));

    ASSERT_EQ(fixture.server.requestCount(), 2);
    const QUrlQuery air = fixture.server.requests()[0].query;
    const QUrlQuery forecast = fixture.server.requests()[1].query;
    EXPECT_EQ(fixture.server.requests()[0].path, QStringLiteral("/v1/air-quality"));
    // Three decimals with the trailing zero kept: 52.5200081 is sent as 52.520 and 13.4049541 as
    // 13.405.
    EXPECT_EQ(air.toString(QUrl::FullyDecoded), QStringLiteral("latitude=52.520&longitude=13.405&current=us_aqi"));
    EXPECT_EQ(air.queryItemValue("latitude"), forecast.queryItemValue("latitude"));
    EXPECT_EQ(air.queryItemValue("longitude"), forecast.queryItemValue("longitude"));
}

TEST_F(AirQualityServiceTest, CachesFor1800Seconds)
{
    fixture.airQuality(HttpFixtureServer::json(R"({"current":{"us_aqi":17}})"));
    ASSERT_TRUE(fetch());
    // 1799 s is still inside the cache's life. The further second below makes the age exactly 1800
    // s, which already counts as too old.
    clock.advance(1799s);
    bool sync = false;
    const auto cached = fetch(&sync);
    EXPECT_TRUE(sync);
    ASSERT_TRUE(cached);
    EXPECT_EQ(cached->aqi, 17);
    EXPECT_EQ(fixture.server.requestCount(), 1);

    clock.advance(1s);
    // A different index than before, so that a cached 17 cannot pass for the fresh 18.
    fixture.airQuality(HttpFixtureServer::json(R"({"current":{"us_aqi":18}})"));
    const auto fresh = fetch(&sync);
    EXPECT_FALSE(sync);
    EXPECT_EQ(fixture.server.requestCount(), 2);
    ASSERT_TRUE(fresh);
    EXPECT_EQ(fresh->aqi, 18);
}

TEST_F(AirQualityServiceTest, FailuresHandBackTheKeptValue)
{
    HttpFixtureServer::Answer page;
    page.body = "<html>busy</html>";
    HttpFixtureServer::Answer silent;
    silent.never = true;
    struct Case {
        const char* name;
        HttpFixtureServer::Answer answer;
    };
    const Case cases[] = {
        {"fractional index", HttpFixtureServer::json(R"({"current":{"us_aqi":42.5}})")},
        {"missing index", HttpFixtureServer::json(R"({"current":{}})")},
        {"null index", HttpFixtureServer::json(R"({"current":{"us_aqi":null}})")},
        {"HTTP 500 with a JSON message", HttpFixtureServer::json(R"({"error":true,"reason":"down"})", 500)},
        {"non-JSON body", page},
        {"time-out", silent},
    };
    // The silent case gets no answer at all and ends only by this time-out, once in each of the
    // two loops.
    service.setTimeout(300ms);
    for (const Case& c : cases) {
        fixture.airQuality(c.answer);
        EXPECT_FALSE(fetch()) << c.name << ": nothing kept yet";
    }

    // The clock has not moved since the failures, so this also shows that a failed fetch does not
    // hold up the next request.
    fixture.airQuality(HttpFixtureServer::json(R"({"current":{"us_aqi":30}})"));
    const auto kept = fetch();
    ASSERT_TRUE(kept);
    for (const Case& c : cases) {
        // Ages the kept value far enough for a new request; otherwise the cache would answer and
        // the failure would not be met. After six cases the value is 10800 s old and still handed
        // back.
        clock.advance(1800s);
        fixture.airQuality(c.answer);
        EXPECT_EQ(fetch(), kept) << c.name;
    }
}
