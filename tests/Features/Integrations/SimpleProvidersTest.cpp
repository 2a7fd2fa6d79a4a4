/*
 * Checks the provider services from both ends: the record they deliver for a given answer, and the
 * request they send. Recorded answers are rows in a table; a row names the endpoint, path and
 * answer, holds a closure that starts the fetch, and lists the expected text. The parameterised
 * test installs the answer in a new fixture, waits for the callback and compares the flattened
 * record. The separate tests after it cover what a row can't show: encoding of user input, query
 * values and headers, input refused without a request, the one-hour cache and the fallback to a
 * second page.
 */
#include "Features/Integrations/AhrefsService.h"
#include "Features/Integrations/BlueskyService.h"
#include "Features/Integrations/CoinGeckoService.h"
#include "Features/Integrations/CurrencyService.h"
#include "Features/Integrations/GumroadService.h"
#include "Features/Integrations/HackerNewsService.h"
#include "Features/Integrations/NetlifyService.h"
#include "Features/Integrations/PolarService.h"
#include "Features/Integrations/ProductHuntService.h"
#include "Features/Integrations/RedditService.h"
#include "Features/Integrations/TrustMRRService.h"
#include "Features/Integrations/VercelService.h"
#include "ProviderFixture.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

using Answer = HttpFixtureServer::Answer;
using Stats = SimpleIntegrationStats;
using Fetch = std::function<void(ProviderFixture&, std::function<void(const Stats&)>)>;

// What a record shows: the headline and "icon|text" per chip, or the error.
QStringList shown(const Stats& stats)
{
    if (stats.error)
        return {QStringLiteral("error: ") + *stats.error};
    QStringList lines {stats.headline};
    for (const Stats::Chip& chip : stats.chips)
        lines << chip.icon + QLatin1Char('|') + chip.text;
    return lines;
}

// One row of the table. The fetch closure takes the fixture as an argument because rows are built
// at program start, before a test has made one.
struct Case {
    const char* name;
    QString service; // the endpoint whose server answers
    QString path;
    Answer answer;
    Fetch fetch;
    QStringList expected;
};

Answer html(const QByteArray& body, int status = 200)
{
    Answer answer;
    answer.status = status;
    answer.headers = {{"Content-Type", "text/html"}};
    answer.body = body;
    return answer;
}

// A valid JSON body that is cut off in transit, so the service meets a broken connection rather
// than a parse error; the row that uses it expects the connection message.
Answer truncated(const QByteArray& body)
{
    Answer answer = HttpFixtureServer::json(body);
    answer.truncate = true;
    return answer;
}

// Like its siblings below, returns a closure that copies its text, since the row outlives this
// call. The service is a temporary that ends with the statement, so an answer that comes later has
// to be handled without it. An empty token yields a prompt instead of figures.
Fetch vercel(const QString& token)
{
    return [token](ProviderFixture& f, auto done) { VercelService(f.environment).fetch(token, done); };
}
// An answer that is an object instead of a list counts as no sites. A state without special
// wording is shown capitalised with a plain circle, so "retrying" becomes "Retrying".
Fetch netlify(const QString& token)
{
    return [token](ProviderFixture& f, auto done) { NetlifyService(f.environment).fetch(token, done); };
}
// Spaces around the token are dropped, so a blank one counts as missing. The success flag must be
// a real boolean: the text "true" is treated as a bad token.
Fetch gumroad(const QString& token)
{
    return [token](ProviderFixture& f, auto done) { GumroadService(f.environment).fetch(token, done); };
}
// Figures come from the last item of the list: with an mrr of 1 and then 250000 the chip reads
// $2,500, as the amounts are divided by 100. Revenue of 0 is still shown, while an item with no
// figures falls back to "Connected".
Fetch polar(const QString& token)
{
    return [token](ProviderFixture& f, auto done) { PolarService(f.environment).fetch(token, done); };
}
Fetch hackerNews(const QString& name)
{
    return [name](ProviderFixture& f, auto done) { HackerNewsService(f.environment).fetch(name, done); };
}
// The handle loses its at sign, goes to lower case and gains the default suffix, as the row for
// "@Alice" shows. A post count missing from the answer reads as 0.
Fetch bluesky(const QString& handle)
{
    return [handle](ProviderFixture& f, auto done) { BlueskyService(f.environment).fetch(handle, done); };
}
// The text is used as one id, so "bitcoin,ethereum" finds no coin although the answer has both. A
// change of -1.26 reads -1.3%, and a change of 0 gets a plus sign.
Fetch coinGecko(const QString& id)
{
    return [id](ProviderFixture& f, auto done) { CoinGeckoService(f.environment).fetch(id, done); };
}
// A pasted page address is reduced to its host, and an address without a host leads to the prompt.
// The rating is rounded to a whole number, so 71.6 reads 72.
Fetch ahrefs(const QString& key, const QString& domain)
{
    return [key, domain](ProviderFixture& f, auto done) { AhrefsService(f.environment).fetch(key, domain, done); };
}
Fetch trustMRR(const QString& slug)
{
    return [slug](ProviderFixture& f, auto done) { TrustMRRService(f.environment).fetch("tm-key", slug, done); };
}
// Names with and without the at sign ask for the same page, /@kate. A following count of 0 is
// shown, whereas a missing one leaves its chip out.
Fetch productHunt(const QString& name)
{
    return [name](ProviderFixture& f, auto done) { ProductHuntService(f.environment).fetch(name, done); };
}
// A leading /u/ and the spaces are removed from the name. The two karma figures on the page are
// added: 1,234 + 56 = 1,290.
Fetch reddit(const QString& name)
{
    return [name](ProviderFixture& f, auto done) { RedditService(f.environment).fetch(name, done); };
}
Fetch currency(const QString& pair)
{
    return [pair](ProviderFixture& f, auto done) {
        // Held by a shared_ptr that its own callback captures, so the service lives for as long as
        // the callback is kept; a temporary as used above could be gone before the answer arrives.
        auto service = std::make_shared<CurrencyService>(f.environment);
        service->fetch(pair, [service, done](const Stats& stats) { done(stats); });
    };
}

// Has to stay above the table: objects at namespace scope in one source file are initialised in
// order, and a row reads this text while the table is built.
const QString htmlError = QStringLiteral("<html><body>Bad gateway</body></html>");

const Case cases[] = {
    // Deployments and sales.
    {"vercel ready", ServiceEndpoints::vercel, "/v6/deployments",
        HttpFixtureServer::json(R"({"deployments":[{"name":"site","state":"READY","url":"x"},{"name":"old"}]})"),
        vercel("tok"), {"site", "checkmark.circle|Deployed"}},
    {"vercel readyState in lower case", ServiceEndpoints::vercel, "/v6/deployments",
        HttpFixtureServer::json(R"({"deployments":[{"readyState":"building"}]})"), vercel("tok"),
        {"Vercel", "clock|Building\u2026"}},
    {"vercel empty", ServiceEndpoints::vercel, "/v6/deployments", HttpFixtureServer::json(R"({"deployments":[]})"),
        vercel("tok"), {"error: No deployments yet"}},
    {"vercel no token", ServiceEndpoints::vercel, "/v6/deployments", HttpFixtureServer::json("{}"), vercel(""),
        {"error: Add a Vercel token."}},
    {"vercel 401 with message", ServiceEndpoints::vercel, "/v6/deployments",
        HttpFixtureServer::json(R"({"error":{"code":"forbidden","message":"Not authorized"}})", 401), vercel("tok"),
        {"error: Not authorized"}},
    {"vercel 429 without body", ServiceEndpoints::vercel, "/v6/deployments", HttpFixtureServer::json("", 429),
        vercel("tok"), {"error: HTTP 429"}},
    {"netlify unlisted state", ServiceEndpoints::netlify, "/v1/sites",
        HttpFixtureServer::json(R"([{"name":"blog","published_deploy":{"state":"retrying"}}])"), netlify("tok"),
        {"blog", "circle|Retrying"}},
    {"netlify no deploy", ServiceEndpoints::netlify, "/v1/sites", HttpFixtureServer::json(R"([{"name":"blog"}])"),
        netlify("tok"), {"blog", "circle|Unknown"}},
    {"netlify object instead of list", ServiceEndpoints::netlify, "/v1/sites",
        HttpFixtureServer::json(R"({"name":"blog"})"), netlify("tok"), {"error: No sites found"}},
    {"netlify 500 html", ServiceEndpoints::netlify, "/v1/sites", html(htmlError.toUtf8(), 500), netlify("tok"),
        {"error: HTTP 500"}},
    {"gumroad one sale", ServiceEndpoints::gumroad, "/v2/sales",
        HttpFixtureServer::json(R"({"success":true,"sales":[{"price":1999}]})"), gumroad(" tok "),
        {"Gumroad", "banknote|$19.99 today", "creditcard|1 sales today"}},
    {"gumroad success as text", ServiceEndpoints::gumroad, "/v2/sales",
        HttpFixtureServer::json(R"({"success":"true","sales":[]})"), gumroad("tok"), {"error: Invalid Gumroad token"}},
    {"gumroad blank token", ServiceEndpoints::gumroad, "/v2/sales", HttpFixtureServer::json("{}"), gumroad("  "),
        {"error: Add a Gumroad access token."}},
    {"polar last item", ServiceEndpoints::polar, "/v1/metrics/",
        HttpFixtureServer::json(
            R"({"items":[{"mrr":1},{"mrr":250000,"revenue":0,"active_subscriptions":12,"orders":0}]})"),
        polar("tok"), {"Polar", "repeat|$2,500 MRR", "banknote|$0 this month", "person.2|12 active subs"}},
    {"polar empty item", ServiceEndpoints::polar, "/v1/metrics/", HttpFixtureServer::json(R"({"items":[{}]})"),
        polar("tok"), {"Polar", "checkmark.circle|Connected"}},
    {"polar wrong types", ServiceEndpoints::polar, "/v1/metrics/", HttpFixtureServer::json(R"({"items":"none"})"),
        polar("tok"), {"error: No metrics returned"}},
    // Social profiles.
    {"hacker news compact karma", ServiceEndpoints::hackernews, "/v0/user/pg.json",
        HttpFixtureServer::json(R"({"id":"pg","karma":150000})"), hackerNews(" pg "), {"@pg", "flame|150K karma"}},
    {"hacker news null user", ServiceEndpoints::hackernews, "/v0/user/nobody.json", HttpFixtureServer::json("null"),
        hackerNews("nobody"), {"error: User not found"}},
    {"hacker news empty name", ServiceEndpoints::hackernews, "/v0/user/.json", HttpFixtureServer::json("{}"),
        hackerNews("  "), {"error: Enter a Hacker News username."}},
    {"bluesky default suffix", ServiceEndpoints::bluesky, "/xrpc/app.bsky.actor.getProfile",
        HttpFixtureServer::json(R"({"did":"did:plc:1","followersCount":1234,"followsCount":5})"), bluesky("@Alice"),
        {"@alice.bsky.social", "person.2|1,234 followers", "person.badge.plus|5 following", "bubble.left|0 posts"}},
    {"bluesky no did", ServiceEndpoints::bluesky, "/xrpc/app.bsky.actor.getProfile",
        HttpFixtureServer::json(R"({"error":"x"})"), bluesky("bob.example"), {"error: Profile not found"}},
    {"product hunt followers only", ServiceEndpoints::producthunt, "/@kate",
        html(R"(<script>{"followersCount":12,"name":"Kate"}</script>)"), productHunt("@kate"),
        {"@kate", "person.2|12 followers"}},
    {"product hunt following zero", ServiceEndpoints::producthunt, "/@kate",
        html(R"({"followers_count":3,"followingCount":0})"), productHunt("kate"),
        {"@kate", "person.2|3 followers", "person.badge.plus|0 following"}},
    {"product hunt 404", ServiceEndpoints::producthunt, "/@ghost", html("gone", 404), productHunt("ghost"),
        {"error: Profile not found"}},
    {"product hunt 503", ServiceEndpoints::producthunt, "/@kate", html("busy", 503), productHunt("kate"),
        {"error: HTTP 503"}},
    {"product hunt no figure", ServiceEndpoints::producthunt, "/@kate", html("<html></html>"), productHunt("kate"),
        {"error: Couldn't read followers"}},
    {"reddit legacy page", ServiceEndpoints::redditLegacy, "/user/alice/",
        html(R"(<span class="karma">1,234</span><span class="karma comment-karma">56</span> 7 followers)"),
        reddit(" /u/alice "), {"u/alice", "flame|1,290 karma", "person.2|7 followers"}},
    {"reddit only the at sign", ServiceEndpoints::redditLegacy, "/user/x/", html(""), reddit("@"),
        {"error: Enter a Reddit username (e.g. spez)."}},
    {"reddit legacy 429", ServiceEndpoints::redditLegacy, "/user/alice/", html("slow down", 429), reddit("alice"),
        {"error: HTTP 429"}},
    // Market and rates.
    {"coingecko price and fall", ServiceEndpoints::coingecko, "/v3/simple/price",
        HttpFixtureServer::json(R"({"bitcoin":{"usd":67432.1,"usd_24h_change":-1.26}})"), coinGecko("Bitcoin "),
        {"Bitcoin", "bitcoinsign.circle|$67432.10", "chart.line.uptrend.xyaxis|-1.3% today"}},
    {"coingecko no change", ServiceEndpoints::coingecko, "/v3/simple/price",
        HttpFixtureServer::json(R"({"bitcoin":{"usd":2,"usd_24h_change":0}})"), coinGecko("bitcoin"),
        {"Bitcoin", "bitcoinsign.circle|$2.00", "chart.line.uptrend.xyaxis|+0.0% today"}},
    {"coingecko two ids", ServiceEndpoints::coingecko, "/v3/simple/price",
        HttpFixtureServer::json(R"({"bitcoin":{"usd":2},"ethereum":{"usd":1}})"), coinGecko("bitcoin,ethereum"),
        {"error: Coin not found"}},
    {"coingecko price as text", ServiceEndpoints::coingecko, "/v3/simple/price",
        HttpFixtureServer::json(R"({"bitcoin":{"usd":"2"}})"), coinGecko("bitcoin"), {"error: Coin not found"}},
    {"ahrefs page address", ServiceEndpoints::ahrefs, "/public/domain-rating-free",
        HttpFixtureServer::json(R"({"domain_rating":{"domain_rating":71.6}})"),
        ahrefs(" key ", " https://example.com/blog/post "), {"example.com", "link|DR 72"}},
    {"ahrefs no rating", ServiceEndpoints::ahrefs, "/public/domain-rating-free", HttpFixtureServer::json("{}"),
        ahrefs("key", "example.com"), {"error: No domain rating in response"}},
    {"ahrefs no domain", ServiceEndpoints::ahrefs, "/public/domain-rating-free", HttpFixtureServer::json("{}"),
        ahrefs("key", "https:///"), {"error: Enter a domain (e.g. example.com)."}},
    {"trustmrr active subs only", ServiceEndpoints::trustmrr, "/v1/startups/acme",
        HttpFixtureServer::json(R"({"data":{"name":"Acme","customers":0,"activeSubscriptions":3}})"), trustMRR("acme"),
        {"Acme", "person.2|3 active subs"}},
    {"trustmrr name only", ServiceEndpoints::trustmrr, "/v1/startups/acme",
        HttpFixtureServer::json(R"({"data":{"name":"Acme"}})"), trustMRR("acme"),
        {"Acme", "building.2|Connected \u00B7 Acme"}},
    {"trustmrr revenue", ServiceEndpoints::trustmrr, "/v1/startups/acme",
        HttpFixtureServer::json(R"({"data":{"revenue":{"mrr":1234.5,"total":250000},"rank":7}})"), trustMRR("acme"),
        {"acme", "repeat|$1,234.5 MRR", "banknote|$250K all-time", "rosette|Rank #7"}},
    {"trustmrr truncated body", ServiceEndpoints::trustmrr, "/v1/startups/acme",
        truncated(R"({"data":{"name":"Acme","customers":12,"activeSubscriptions":3}})"), trustMRR("acme"),
        {"error: The network connection was lost."}},
    {"trustmrr data as list", ServiceEndpoints::trustmrr, "/v1/startups/acme",
        HttpFixtureServer::json(R"({"data":[]})"), trustMRR("acme"), {"error: Unexpected response from TrustMRR."}},
    {"currency pair", ServiceEndpoints::frankfurter, "/v2/rate/USD/INR", HttpFixtureServer::json(R"({"rate":83.1234})"),
        currency(" usd/inr "), {"USD \u2192 INR", "arrow.left.arrow.right|1 USD = 83.12 INR"}},
    {"currency large rate", ServiceEndpoints::frankfurter, "/v2/rate/USD/JPY",
        HttpFixtureServer::json(R"({"rate":151.7})"), currency("USD:JPY"),
        {"USD \u2192 JPY", "arrow.left.arrow.right|1 USD = 152 JPY"}},
    {"currency small rate", ServiceEndpoints::frankfurter, "/v2/rate/JPY/USD",
        HttpFixtureServer::json(R"({"rate":0.01234})"), currency("JPY//USD"),
        {"JPY \u2192 USD", "arrow.left.arrow.right|1 JPY = 0.0123 USD"}},
    {"currency bad pair", ServiceEndpoints::frankfurter, "/v2/rate/US/INR", HttpFixtureServer::json("{}"),
        currency("US/INR"), {"error: Enter a pair like USD/INR."}},
    {"currency no rate", ServiceEndpoints::frankfurter, "/v2/rate/USD/INR", HttpFixtureServer::json(R"({"rate":"83"})"),
        currency("USD-INR"), {"error: No rate for USD/INR"}},
};

class SimpleProvidersTest : public ::testing::TestWithParam<Case>
{
};

} // namespace

TEST_P(SimpleProvidersTest, ShowsTheRecordedAnswer)
{
    const Case& c = GetParam();
    ProviderFixture fixture;
    fixture.on(c.service, c.path, c.answer);
    const Stats stats = fixture.await<Stats>([&](auto done) { c.fetch(fixture, done); });
    // Joined into one std::string, so that gtest prints both sides as readable text when they
    // differ.
    EXPECT_EQ(shown(stats).join(" / ").toStdString(), c.expected.join(" / ").toStdString());
    EXPECT_TRUE(stats.label.isEmpty());
    EXPECT_FALSE(stats.id.isNull());
    // Either figures with a time or an error alone.
    EXPECT_EQ(stats.updated.has_value(), !stats.error.has_value());
    // For an error the fallback makes this check trivially true; for a success the time must be
    // exactly that of the fixture's clock.
    EXPECT_EQ(stats.updated.value_or(fixture.clock.now()), fixture.clock.now());
}

INSTANTIATE_TEST_SUITE_P(
    Providers, SimpleProvidersTest, ::testing::ValuesIn(cases), [](const ::testing::TestParamInfo<Case>& testInfo) {
        // gtest accepts letters, digits and underscores in these names, so the rest is replaced:
        // "vercel 401 with message" becomes vercel_401_with_message. Names must stay different
        // after this, since duplicates are rejected.
        QString name = QString::fromLatin1(testInfo.param.name);
        name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")), QStringLiteral("_"));
        return name.toStdString();
    });

TEST(SimpleProvidersInput, UserInputIsOneEncodedSegmentOrValue)
{
    ProviderFixture fixture;
    // No answer is installed in this test because the requests are what matters. Sent as it
    // stands, this name would add path segments and start a query and a fragment.
    fixture.await<Stats>([&](auto done) { HackerNewsService(fixture.environment).fetch("a/../b?x=1#y", done); });
    fixture.await<Stats>([&](auto done) { TrustMRRService(fixture.environment).fetch("k", "acme/../admin", done); });
    fixture.await<Stats>(
        [&](auto done) { CoinGeckoService(fixture.environment).fetch("btc&vs_currencies=eur", done); });
    fixture.await<Stats>([&](auto done) {
        auto service = std::make_shared<CurrencyService>(fixture.environment);
        // Both halves have three characters, so they pass as currency codes and reach the path,
        // unlike the "US" in the table.
        service->fetch("U?S/I#R", [service, done](const Stats& s) { done(s); });
    });

    const auto only = [&](const QString& service) { return fixture.server(service).requests().value(0); };
    // The raw target is compared, since a decoded path would no longer show the difference between
    // a typed slash and a separator. The dots stay as they are; with the slashes encoded they
    // don't form a segment of their own.
    EXPECT_EQ(only(ServiceEndpoints::hackernews).target, QByteArray("/v0/user/a%2F..%2Fb%3Fx%3D1%23y.json"));
    EXPECT_EQ(only(ServiceEndpoints::trustmrr).target, QByteArray("/v1/startups/acme%2F..%2Fadmin"));
    const QUrlQuery coin = only(ServiceEndpoints::coingecko).query;
    EXPECT_EQ(coin.queryItemValue("ids", QUrl::FullyDecoded), QStringLiteral("btc&vs_currencies=eur"));
    EXPECT_EQ(coin.allQueryItemValues("vs_currencies"), QStringList {"usd"});
    EXPECT_EQ(only(ServiceEndpoints::frankfurter).target, QByteArray("/v2/rate/U%3FS/I%23R"));
}

TEST(SimpleProvidersInput, PromptsAskNothing)
{
    ProviderFixture fixture;
    const Stats blank
        = fixture.await<Stats>([&](auto done) { BlueskyService(fixture.environment).fetch(" @ ", done); });
    EXPECT_EQ(blank.error, QStringLiteral("Enter a Bluesky handle (e.g. alice.bsky.social)."));
    fixture.await<Stats>([&](auto done) { CoinGeckoService(fixture.environment).fetch("\n", done); });
    fixture.await<Stats>([&](auto done) { ProductHuntService(fixture.environment).fetch("@", done); });
    // The three inputs are an at sign in spaces, a line break and a lone at sign. Nothing is left
    // of them once spaces and at signs are removed, so the services finish without going to the
    // network.
    EXPECT_EQ(fixture.totalRequests(), 0);
}

TEST(SimpleProvidersInput, GumroadTokenTravelsOnlyToGumroadAndNeverInAnError)
{
    ProviderFixture fixture;
    // A failing answer, because an error text is where a token from the request's address could
    // slip through.
    fixture.on(ServiceEndpoints::gumroad, "/v2/sales", HttpFixtureServer::json("", 500));
    const Stats stats
        = fixture.await<Stats>([&](auto done) { GumroadService(fixture.environment).fetch("secret-token", done); });
    ASSERT_TRUE(stats.error);
    EXPECT_FALSE(stats.error->contains(QStringLiteral("secret-token")));
    const auto request = fixture.server(ServiceEndpoints::gumroad).requests().value(0);
    EXPECT_EQ(request.query.queryItemValue("access_token"), QStringLiteral("secret-token"));
    EXPECT_EQ(request.query.queryItemValue("after"), QStringLiteral("2026-03-04"));
}

TEST(SimpleProvidersInput, PolarAsksForTheMonthSoFarInGregorianDates)
{
    ProviderFixture fixture;
    fixture.on(ServiceEndpoints::polar, "/v1/metrics/", HttpFixtureServer::json(R"({"items":[{}]})"));
    fixture.await<Stats>([&](auto done) { PolarService(fixture.environment).fetch("tok", done); });
    const auto query = fixture.server(ServiceEndpoints::polar).requests().value(0).query;
    EXPECT_EQ(query.queryItemValue("start_date"), QStringLiteral("2026-03-01"));
    EXPECT_EQ(query.queryItemValue("end_date"), QStringLiteral("2026-03-04"));
    EXPECT_EQ(query.queryItemValue("interval"), QStringLiteral("month"));
    EXPECT_EQ(fixture.server(ServiceEndpoints::polar).requests().value(0).headers.value("authorization"),
        QByteArray("Bearer tok"));
}

TEST(SimpleProvidersInput, CurrencyKeepsASuccessForAnHour)
{
    ProviderFixture fixture;
    fixture.on(ServiceEndpoints::frankfurter, "/v2/rate/USD/INR", HttpFixtureServer::json(R"({"rate":83})"));
    CurrencyService service(fixture.environment);
    const Stats first = fixture.await<Stats>([&](auto done) { service.fetch("USD/INR", done); });
    // One second short of the hour, so the entry is still good.
    fixture.clock.advance(3599s);
    const Stats cached = fixture.await<Stats>([&](auto done) { service.fetch(" usd/inr", done); });
    // An equal id and a count of one request show that the stored record came back. The lookup
    // ignores case and outer spaces, as " usd/inr" finds the entry for "USD/INR".
    EXPECT_EQ(cached.id, first.id);
    EXPECT_EQ(fixture.totalRequests(), 1);

    // A separate key asks again; after the hour a failure is returned and
    // the old entry stays untouched but unused.
    fixture.await<Stats>([&](auto done) { service.fetch("USD INR", done); });
    // The separator is part of the key, so "USD INR" misses although it asks for the same pair and
    // path.
    EXPECT_EQ(fixture.totalRequests(), 2);
    // Brings the age to exactly 3600 seconds, at which point the entry no longer counts. The one
    // stored under "USD INR" is just a second old and must not be used in its place.
    fixture.clock.advance(1s);
    fixture.on(ServiceEndpoints::frankfurter, "/v2/rate/USD/INR", HttpFixtureServer::json("", 503));
    const Stats failed = fixture.await<Stats>([&](auto done) { service.fetch("USD/INR", done); });
    EXPECT_EQ(failed.error, QStringLiteral("HTTP 503"));
    EXPECT_EQ(fixture.totalRequests(), 3);
}

TEST(SimpleProvidersInput, RedditFallsBackToTheMainPageForMissingFigures)
{
    ProviderFixture fixture;
    fixture.on(ServiceEndpoints::redditLegacy, "/user/bob/", html(R"(<span class="karma">10</span>)"));
    // The main page offers both figures, but the karma of 10 from the first page stays and just
    // the follower count is taken: 999 must not appear.
    fixture.on(ServiceEndpoints::reddit, "/user/bob/", html(R"({"subscribers": 42, "total_karma": 999})"));
    const Stats stats
        = fixture.await<Stats>([&](auto done) { RedditService(fixture.environment).fetch("u/bob", done); });
    EXPECT_EQ(shown(stats), (QStringList {"u/bob", "flame|10 karma", "person.2|42 followers"}));
    const auto legacy = fixture.server(ServiceEndpoints::redditLegacy).requests().value(0);
    EXPECT_TRUE(legacy.headers.value("user-agent").startsWith("Mozilla/5.0"));

    // Nothing on either page: the profile cannot be read.
    fixture.on(ServiceEndpoints::redditLegacy, "/user/zed/", html("<p>nothing</p>"));
    // Failure of the second page isn't reported as HTTP 500; the record gives the general message,
    // whereas a 429 from the first page shows its status in the table.
    fixture.on(ServiceEndpoints::reddit, "/user/zed/", html("", 500));
    const Stats none = fixture.await<Stats>([&](auto done) { RedditService(fixture.environment).fetch("zed", done); });
    EXPECT_EQ(none.error, QStringLiteral("Couldn't read that profile"));
}
