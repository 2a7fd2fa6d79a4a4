/*
 * Checks three small content services (a quote, an event for the day and the position of a
 * satellite) against local servers and a clock that the tests move. Each test sets a route,
 * advances the clock if needed, fetches and then counts requests to tell a held answer from a new
 * one. The services differ on failure: quotes fall back through several sources, the day's event
 * stays as it was, and the position is simply absent.
 */
#include "Features/Integrations/ISSService.h"
#include "Features/Integrations/OnThisDayService.h"
#include "Features/Integrations/QuoteService.h"
#include "Platform/Defaults.h"
#include "ProviderFixture.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Json = HttpFixtureServer;

// The clock, servers and stored defaults belong to the fixture and not to a service, so a test can
// create a second QuoteService that finds what the first one stored.
struct QuoteTest : ::testing::Test {
    ProviderFixture fixture;
    Defaults defaults {QString()};

    std::optional<QuoteInfo> fetch(QuoteService& service)
    {
        return fixture.await<std::optional<QuoteInfo>>([&](auto done) { service.fetch(done); });
    }
    // Counts the first source only, so requests to the fallback server never blur the caching
    // checks.
    int zenRequests() { return fixture.server(ServiceEndpoints::zenquotes).requestCount(); }
};

} // namespace

// Walks the clock across a window boundary, then repeats the fetch with a new service on the same
// defaults.
TEST_F(QuoteTest, OneQuotePerSixHourWindowKeptAcrossRestarts)
{
    // The fixture's clock starts at 10:30, so going back 4 h 31 min lands one minute before the
    // 06:00 boundary.
    fixture.clock.advance(-4h - 31min); // 05:59
    fixture.on(ServiceEndpoints::zenquotes, "/random", Json::json(R"([{"q":"First","a":"Ann"}])"));
    {
        // The inner block destroys this service before the next is made, so the later one can know
        // the quote only from the defaults.
        QuoteService service(fixture.environment, defaults);
        EXPECT_EQ(fetch(service)->text, QStringLiteral("First"));
        fixture.clock.advance(1min); // 06:00, a new window
        fixture.on(ServiceEndpoints::zenquotes, "/random", Json::json(R"([{"q":"Second","a":"Bo"}])"));
        EXPECT_EQ(fetch(service)->text, QStringLiteral("Second"));
        fixture.clock.advance(5h + 59min); // 11:59, same window
        EXPECT_EQ(fetch(service)->text, QStringLiteral("Second"));
        // One request for each of the two windows; the fetch at 11:59 was answered without a
        // third.
        EXPECT_EQ(zenRequests(), 2);
    }
    QuoteService restarted(fixture.environment, defaults);
    // "Bo" is the author of the second quote, so the new service picked up the latest stored
    // window and asked no server.
    EXPECT_EQ(fetch(restarted)->author, QStringLiteral("Bo"));
    EXPECT_EQ(zenRequests(), 2);
}

// Takes the sources away one at a time to show the order in which they are tried.
TEST_F(QuoteTest, FallsBackToQuotableThenTheKeptQuoteThenTheBuiltInList)
{
    QuoteService service(fixture.environment, defaults);
    // The quote text is a number here, so the entry is refused although the request itself
    // succeeded, and the second source is asked.
    fixture.on(ServiceEndpoints::zenquotes, "/random", Json::json(R"([{"q":7,"a":"x"}])"));
    fixture.on(ServiceEndpoints::quotable, "/random", Json::json("", 500));
    const auto builtIn = fetch(service);
    EXPECT_EQ(builtIn, QuoteService::builtIn(QuoteService::windowStart(fixture.clock.now())));
    // A built-in quote must not be stored. If it were, it would fill the window and the fetch
    // below would never reach the recovered server.
    EXPECT_FALSE(defaults.contains(QuoteService::cacheKey));

    fixture.on(ServiceEndpoints::quotable, "/random", Json::json(R"({"content":"Q","author":"A"})"));
    EXPECT_EQ(fetch(service)->text, QStringLiteral("Q"));
    const QByteArray kept = defaults.dataValue(QuoteService::cacheKey).value_or(QByteArray());
    EXPECT_FALSE(kept.isEmpty());

    // Six hours always cross into a new window, so the stored quote no longer counts as current
    // and both sources are tried again.
    fixture.clock.advance(6h);
    fixture.on(ServiceEndpoints::zenquotes, "/random", Json::json("[]"));
    fixture.on(ServiceEndpoints::quotable, "/random", Json::json("<html>", 503));
    // A stored quote from an earlier window is preferred to the built-in list.
    EXPECT_EQ(fetch(service)->text, QStringLiteral("Q"));
    // The stored bytes stay the same, so the old quote is not marked as belonging to the new
    // window and later fetches can still look for a new one.
    EXPECT_EQ(defaults.dataValue(QuoteService::cacheKey), kept);
}

TEST(QuoteWindows, StartAtSixHourSteps)
{
    // Local midnight, so the expected windows start at 00:00, 06:00, 12:00 and 18:00 local time.
    const QDateTime day(QDate(2026, 3, 4), QTime(0, 0));
    EXPECT_EQ(QuoteService::windowStart(day.addSecs(5 * 3600 + 59 * 60)), day);
    EXPECT_EQ(QuoteService::windowStart(day.addSecs(6 * 3600)), day.addSecs(6 * 3600));
    // 23:00 falls in the last window of the day, which began at 18:00.
    EXPECT_EQ(QuoteService::windowStart(day.addSecs(23 * 3600)), day.addSecs(18 * 3600));
    // The moment is 15 steps of 21600 seconds, or six hours, after the epoch. The quote depends on
    // the window alone, so the same window gives the same text on every run.
    EXPECT_EQ(QuoteService::builtIn(QDateTime::fromSecsSinceEpoch(21600 * 15)).text,
        QStringLiteral("Simplicity is the ultimate sophistication."));
}

// The event is picked by the day of the year, held for that day, and kept on later days for as
// long as no usable answer arrives.
TEST(OnThisDayTest, OneRequestADayAndTheHeldEventOnFailure)
{
    ProviderFixture fixture; // 4 March, day 63 of the year
    QJsonArray events;
    // Forty events are fewer than the 63 days gone by, so the index has to wrap round: 63 - 40 =
    // 23.
    for (int i = 0; i < 40; ++i)
        events.append(QJsonObject {{"year", QString::number(1900 + i)}, {"description", QStringLiteral("E%1").arg(i)}});
    fixture.on(ServiceEndpoints::onThisDay, "/3/4/events.json",
        Json::json(QJsonDocument(QJsonObject {{"events", events}}).toJson()));
    OnThisDayService service(fixture.environment);
    const auto fetch
        = [&] { return fixture.await<std::optional<OnThisDayInfo>>([&](auto done) { service.fetch(done); }); };
    const auto first = fetch();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->text, QStringLiteral("E23")); // 63 mod 40
    EXPECT_EQ(fetch(), first);
    // The second fetch returned the same event without a request.
    EXPECT_EQ(fixture.totalRequests(), 1);

    fixture.clock.advance(24h);
    // The year is a number here and text in the first answer. Such an event is not accepted, so
    // the list counts as having no usable entry.
    fixture.on(ServiceEndpoints::onThisDay, "/3/5/events.json",
        Json::json(R"({"events":[{"year":1999,"description":"number year"}]})"));
    EXPECT_EQ(fetch(), first);
    fixture.on(ServiceEndpoints::onThisDay, "/3/5/events.json", Json::json("", 500));
    EXPECT_EQ(fetch(), first);
    // One request on the first day and two on the second: a failed fetch is not taken as the day's
    // answer, so the next call tries again.
    EXPECT_EQ(fixture.totalRequests(), 3);
}

// Covers a full answer, one without altitude, a malformed one and a server error, with the user's
// position present and then absent.
TEST(ISSTest, DescribesThePositionOrNothing)
{
    ProviderFixture fixture;
    std::optional<GeoCoordinate> user = GeoCoordinate {0, 1};
    // The position callback captures user by reference, so resetting it later changes what the
    // same service sees. The place lookup answers at once with a fixed name.
    ISSService service(
        fixture.environment, [&user] { return user; },
        [](const GeoCoordinate&, auto done) { done(QStringLiteral("Null Island")); });
    const auto fetch = [&] { return fixture.await<std::optional<ISSInfo>>([&](auto done) { service.fetch(done); }); };
    fixture.on(ServiceEndpoints::issPosition, "/satellites/25544",
        Json::json(R"({"latitude":0,"longitude":0,"altitude":420.5})"));
    const auto info = fetch();
    ASSERT_TRUE(info);
    // 420.5 is rounded up to a whole kilometre, not cut off.
    EXPECT_EQ(info->altitudeKm, 421);
    EXPECT_EQ(info->place, QStringLiteral("Null Island"));
    ASSERT_TRUE(info->distanceKm);
    // The user is one degree of longitude away on the equator: 6371 km × π / 180 is about 111.2
    // km. The tolerance leaves room for a slightly different earth radius.
    EXPECT_NEAR(*info->distanceKm, 111.2, 0.2);

    user.reset();
    fixture.on(ServiceEndpoints::issPosition, "/satellites/25544", Json::json(R"({"latitude":1,"longitude":2})"));
    const auto noAltitude = fetch();
    ASSERT_TRUE(noAltitude);
    // A missing altitude reads as 0 and does not spoil the answer, while a missing user position
    // leaves the distance absent instead of zero.
    EXPECT_EQ(noAltitude->altitudeKm, 0);
    EXPECT_FALSE(noAltitude->distanceKm);

    // Coordinates must be JSON numbers; latitude as text makes the whole answer unusable.
    fixture.on(ServiceEndpoints::issPosition, "/satellites/25544", Json::json(R"({"latitude":"1","longitude":2})"));
    EXPECT_FALSE(fetch());
    fixture.on(ServiceEndpoints::issPosition, "/satellites/25544", Json::json("", 502));
    // The earlier good positions are not reused after a failure.
    EXPECT_FALSE(fetch());
}
