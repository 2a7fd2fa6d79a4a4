/*
 * Feeds failing HTTP answers to the integration services through local servers and compares the
 * error text of the resulting record. A table row pairs a service and path with a type-erased Run,
 * so one parameterized test covers services with different arguments and record types. RSS has its
 * own test because it takes a whole feed URL instead of a row in the endpoint table.
 */
#include "Features/Integrations/AhrefsService.h"
#include "Features/Integrations/BlueskyService.h"
#include "Features/Integrations/ChartMogulService.h"
#include "Features/Integrations/CoinGeckoService.h"
#include "Features/Integrations/CurrencyService.h"
#include "Features/Integrations/DodoService.h"
#include "Features/Integrations/GitHubService.h"
#include "Features/Integrations/GumroadService.h"
#include "Features/Integrations/HackerNewsService.h"
#include "Features/Integrations/LemonSqueezyService.h"
#include "Features/Integrations/NetlifyService.h"
#include "Features/Integrations/PlausibleService.h"
#include "Features/Integrations/PolarService.h"
#include "Features/Integrations/ProductHuntService.h"
#include "Features/Integrations/RSSService.h"
#include "Features/Integrations/RedditService.h"
#include "Features/Integrations/StripeService.h"
#include "Features/Integrations/TrustMRRService.h"
#include "Features/Integrations/VercelService.h"
#include "ProviderFixture.h"

#include <gtest/gtest.h>

// Every provider against the same error answers: a rejected key, a rate
// limit, a server error page, HTML where JSON belongs and a body cut short.
// Each ends as the record's error text, never as figures (a success page
// that is not JSON read as zeros would show $0).

namespace {

using Json = HttpFixtureServer;
// Runs the provider and gives its error text (empty: none).
using Run = std::function<QString(ProviderFixture&)>;

// Turns a service type, its record type and its fetch arguments into a plain Run. The arguments
// are captured by value because the Run is stored in the table and called several times, once per
// answer.
template <typename Service, typename Record, typename... Args> Run run(Args... args)
{
    return [args...](ProviderFixture& f) {
        // The callback given to fetch also holds this pointer, so the service lives for as long as
        // the request keeps its callback.
        auto service = std::make_shared<Service>(f.environment);
        const Record record = f.await<Record>(
            [&](auto done) { service->fetch(args..., [service, done](const Record& r) { done(r); }); });
        // A record without an error gives an empty string, which matches none of the expected
        // texts, so a failure taken for a success fails the test.
        return record.error.value_or(QString());
    };
}

// Rows are filled by position, so the field order matters. A row can stop after fetch and take the
// defaults, while stripe, github, reddit and producthunt spell out their own texts.
struct Provider {
    const char* name;
    QString service;
    QString path;
    Run fetch;
    // What a rejected key's {"message": "Bad key"} and a bare status read as.
    QString rejected = QStringLiteral("Bad key");
    // The status is appended directly, hence the trailing space: "GitHub error " and "429" give
    // "GitHub error 429".
    QString statusPrefix = QStringLiteral("HTTP ");
    // When false, the check of an HTML page sent with a success status is skipped, as for reddit
    // and producthunt.
    bool readsJson = true;
};

// A path is where the answer gets registered, so it has to match the request the service makes,
// down to the trailing slash in "/v1/metrics/".
QList<Provider> providers()
{
    using S = SimpleIntegrationStats;
    using R = RevenueStats;
    return {
        {"plausible", ServiceEndpoints::plausible, "/v1/stats/aggregate",
            run<PlausibleService, AnalyticsStats>(QStringLiteral("k"), QStringLiteral("a.com"))},
        {"chartmogul", ServiceEndpoints::chartmogul, "/v1/metrics/all", run<ChartMogulService, R>(QStringLiteral("k"))},
        {"lemonsqueezy", ServiceEndpoints::lemonsqueezy, "/v1/stores",
            run<LemonSqueezyService, R>(QStringLiteral("k"))},
        {"dodo", ServiceEndpoints::dodo, "/subscriptions", run<DodoService, R>(QStringLiteral("k"), QString())},
        {"trustmrr", ServiceEndpoints::trustmrr, "/v1/startups/acme",
            run<TrustMRRService, S>(QStringLiteral("k"), QStringLiteral("acme"))},
        {"ahrefs", ServiceEndpoints::ahrefs, "/public/domain-rating-free",
            run<AhrefsService, S>(QStringLiteral("k"), QStringLiteral("a.com"))},
        {"coingecko", ServiceEndpoints::coingecko, "/v3/simple/price", run<CoinGeckoService, S>(QStringLiteral("btc"))},
        {"hackernews", ServiceEndpoints::hackernews, "/v0/user/pg.json",
            run<HackerNewsService, S>(QStringLiteral("pg"))},
        {"bluesky", ServiceEndpoints::bluesky, "/xrpc/app.bsky.actor.getProfile",
            run<BlueskyService, S>(QStringLiteral("a.b"))},
        {"currency", ServiceEndpoints::frankfurter, "/v2/rate/USD/EUR",
            run<CurrencyService, S>(QStringLiteral("USD/EUR"))},
        {"vercel", ServiceEndpoints::vercel, "/v6/deployments", run<VercelService, S>(QStringLiteral("k"))},
        {"netlify", ServiceEndpoints::netlify, "/v1/sites", run<NetlifyService, S>(QStringLiteral("k"))},
        {"gumroad", ServiceEndpoints::gumroad, "/v2/sales", run<GumroadService, S>(QStringLiteral("k"))},
        {"polar", ServiceEndpoints::polar, "/v1/metrics/", run<PolarService, S>(QStringLiteral("k"))},
        {"stripe", ServiceEndpoints::stripe, "/v1/balance", run<StripeService, StripeStats>(QStringLiteral("k")),
            QStringLiteral("Stripe error 401"), QStringLiteral("Stripe error ")},
        {"github", ServiceEndpoints::github, "/users/octo",
            run<GitHubService, GitHubStats>(QStringLiteral("octo"), std::optional<QString>()),
            QStringLiteral("Bad key"), QStringLiteral("GitHub error ")},
        {"reddit", ServiceEndpoints::redditLegacy, "/user/pg/", run<RedditService, S>(QStringLiteral("pg")),
            QStringLiteral("HTTP 401"), QStringLiteral("HTTP "), false},
        {"producthunt", ServiceEndpoints::producthunt, "/@pg", run<ProductHuntService, S>(QStringLiteral("pg")),
            QStringLiteral("HTTP 401"), QStringLiteral("HTTP "), false},
    };
}

class ProviderErrorsTest : public ::testing::TestWithParam<Provider>
{
};

} // namespace

TEST_P(ProviderErrorsTest, ErrorAnswersBecomeTheErrorText)
{
    const Provider& p = GetParam();
    ProviderFixture fixture;
    const auto answer = [&](const HttpFixtureServer::Answer& a) {
        // The same service and path are registered again for each answer, so the test relies on
        // the latest registration being the one served.
        fixture.on(p.service, p.path, a);
        return p.fetch(fixture).toStdString();
    };
    EXPECT_EQ(answer(Json::json(R"({"message":"Bad key"})", 401)), p.rejected.toStdString());
    // With an empty body there is no message to quote, so the text has to come from the status
    // alone: "HTTP 429" for most rows, "Stripe error 429" for stripe.
    EXPECT_EQ(answer(Json::json("", 429)), (p.statusPrefix + "429").toStdString());
    // The page's markup must not leak into the text; only the status is reported.
    EXPECT_EQ(answer(Json::json("<html><body>Oops</body></html>", 500)), (p.statusPrefix + "500").toStdString());
    // The body is valid JSON before it is cut, so the expected text is the transport error, not a
    // parsing error or figures read from the part that arrived.
    HttpFixtureServer::Answer cut = Json::json(R"({"data":{"name":"A"},"results":{"visitors":{"value":1}}})");
    cut.truncate = true;
    EXPECT_EQ(answer(cut), "The network connection was lost.");
    if (p.readsJson) {
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test: 0 on a match, npos otherwise. The rest of the message is left unchecked.
        EXPECT_EQ(answer(Json::json("<html>maintenance</html>")).rfind("The data couldn't be read", 0), 0u);
    }
}

// The row's name becomes the test's suffix, as in ErrorAnswersBecomeTheErrorText/stripe. Names
// therefore have to be unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Providers, ProviderErrorsTest, ::testing::ValuesIn(providers()),
    [](const ::testing::TestParamInfo<Provider>& testInfo) { return std::string(testInfo.param.name); });

TEST(ProviderErrorsRss, FeedErrors)
{
    ProviderFixture fixture;
    // The feed gets a server of its own, and the fixture supplies only the environment and the
    // waiting.
    HttpFixtureServer feed;
    RSSService service(fixture.environment);
    const auto error = [&](const HttpFixtureServer::Answer& a) {
        feed.on("GET", "/feed", a);
        return fixture
            .await<SimpleIntegrationStats>(
                [&](auto done) { service.fetch(feed.baseUrl().toString() + QStringLiteral("/feed"), 3, done); })
            .error.value_or(QString())
            .toStdString();
    };
    EXPECT_EQ(error(Json::json("", 429)), "HTTP 429");
    // The status is judged before the body: this unfinished markup would otherwise read as
    // "Couldn't read feed", the text expected below for a success answer that is not XML.
    EXPECT_EQ(error(Json::json("<html>", 500)), "HTTP 500");
    EXPECT_EQ(error(Json::json("not xml at all")), "Couldn't read feed");
    HttpFixtureServer::Answer cut = Json::json("<rss><channel><title>T</title></channel></rss>");
    cut.truncate = true;
    EXPECT_EQ(error(cut), "The network connection was lost.");
}
