/*
 * Runs the Stripe, ChartMogul, Lemon Squeezy, Dodo and Plausible services against local servers
 * with canned JSON. A test registers its answers on a ProviderFixture, awaits a fetch, then checks
 * both the returned record and the requests the servers saw. Money is held in minor units, and
 * amounts in other currencies are converted with rates from a separate exchange rate server.
 * Registering a path again replaces its earlier answer, which is how several tests move on to a
 * failure.
 */
#include "Features/Integrations/ChartMogulService.h"
#include "Features/Integrations/DodoService.h"
#include "Features/Integrations/LemonSqueezyService.h"
#include "Features/Integrations/PlausibleService.h"
#include "Features/Integrations/StripeService.h"
#include "ProviderFixture.h"

#include <QJsonArray>
#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

using Json = HttpFixtureServer;

// Builds one page in Stripe's list form. Each "$i" in the item becomes its index, so a count of 3
// on "c$i" gives the ids c0, c1 and c2.
QByteArray list(const QString& item, int count, bool hasMore = false)
{
    QStringList items;
    // replace() changes the string in place, so each round works on a fresh copy of the template.
    for (int i = 0; i < count; ++i)
        items << QString(item).replace(QStringLiteral("$i"), QString::number(i));
    // The two-argument arg() fills both places in one pass, so a "%2" inside an item would not be
    // mistaken for the has_more place.
    return QStringLiteral(R"({"data":[%1],"has_more":%2})")
        .arg(items.join(QLatin1Char(',')), hasMore ? QStringLiteral("true") : QStringLiteral("false"))
        .toUtf8();
}

struct StripeTest : ::testing::Test {
    // Declared before the service, which is built from its environment; members are initialised in
    // the order they are declared.
    ProviderFixture fixture;
    StripeService service {fixture.environment};

    void on(const QString& path, const HttpFixtureServer::Answer& answer,
        const std::optional<QList<std::pair<QString, QString>>>& query = std::nullopt)
    {
        fixture.on(ServiceEndpoints::stripe, path, answer, query);
    }
    StripeStats fetch()
    {
        return fixture.await<StripeStats>([&](auto done) { service.fetch("sk_test_1", done); });
    }
};

} // namespace

TEST_F(StripeTest, CountsTodayInTheAccountsTimeZoneAndConvertsSubscriptions)
{
    on("/v1/balance", Json::json(R"({"available":[{"amount":123456,"currency":"usd"}]})"));
    on("/v1/account", Json::json(R"({"settings":{"dashboard":{"timezone":"America/New_York"}}})"));
    fixture.on(ServiceEndpoints::exchangeRates, "/latest/USD", Json::json(R"({"rates":{"EUR":0.9,"JPY":150}})"));
    // Today's revenue takes charges, payments and refunds: 2000 + 500 - 700 = 1800. The fee and
    // the entry without a type are left out, and only the charge and the payment count as
    // payments.
    on("/v1/balance_transactions",
        Json::json(R"({"data":[{"id":"t1","type":"charge","amount":2000},{"id":"t2","type":"payment","amount":500},
            {"id":"t3","type":"refund","amount":-700},{"id":"t4","type":"stripe_fee","amount":-30},{"id":"t5","amount":9}]})"));
    on("/v1/customers", Json::json(list(R"({"id":"c$i"})", 3)));
    // s1 is 120000 a year times 2, so 240000 / 12 = 20000 a month. Without a quantity one is
    // assumed. s4 has its amount and interval under "plan" instead of "price". s5 has no items: it
    // counts as an active subscription but adds no revenue.
    on("/v1/subscriptions", Json::json(R"({"data":[
            {"id":"s1","items":{"data":[{"quantity":2,"price":{"unit_amount":120000,"currency":"usd","recurring":{"interval":"year"}}}]}},
            {"id":"s2","items":{"data":[{"price":{"unit_amount":900,"currency":"eur","recurring":{"interval":"month"}}}]}},
            {"id":"s3","items":{"data":[{"price":{"unit_amount":1500,"currency":"jpy","recurring":{"interval":"month"}}}]}},
            {"id":"s4","items":{"data":[{"plan":{"amount":1999,"interval":"month"}}]},"discount":{"coupon":{"percent_off":25}}},
            {"id":"s5"}]})"));
    const StripeStats stats = fetch();
    EXPECT_FALSE(stats.error);
    EXPECT_EQ(stats.currency, QStringLiteral("usd"));
    EXPECT_EQ(stats.availableCents, 123456);
    EXPECT_EQ(stats.todayRevenueCents, 1800);
    EXPECT_EQ(stats.todayPayments, 2);
    EXPECT_EQ(stats.newCustomersToday, 3);
    EXPECT_EQ(stats.activeSubscriptions, 5);
    // 20000 + 900 EUR at 0.9 (1000) + 1500 yen at 150 (1000 cents, the yen
    // has no minor unit) + 1999 less a quarter (1499).
    EXPECT_EQ(stats.mrrCents, 20000 + 1000 + 1000 + 1499);
    ASSERT_TRUE(stats.updated);

    // 10:30 local on 4 March is after midnight in New York on 4 March.
    const auto transactions = fixture.server(ServiceEndpoints::stripe).requests()[2];
    const QDateTime newYorkMidnight(QDate(2026, 3, 4), QTime(0, 0), QTimeZone("America/New_York"));
    const QDateTime localNow = fixture.clock.now();
    // The fixture's clock is in the machine's zone, so the New York date depends on where the test
    // runs. 10:30 in Berlin is 04:30 on 4 March there, but 10:30 in Tokyo is 20:30 on 3 March, and
    // the day then starts one midnight earlier.
    const QDateTime expected = localNow.toTimeZone(QTimeZone("America/New_York")).date() == QDate(2026, 3, 4)
        ? newYorkMidnight
        : newYorkMidnight.addDays(-1);
    // The target is the raw request line, so the brackets of created[gte] appear percent-encoded.
    EXPECT_TRUE(transactions.target.contains("created%5Bgte%5D=" + QByteArray::number(expected.toSecsSinceEpoch())))
        << transactions.target.constData();
    for (const auto& request : fixture.server(ServiceEndpoints::stripe).requests())
        EXPECT_EQ(request.headers.value("authorization"), QByteArray("Bearer sk_test_1"));
    // The Stripe key belongs to Stripe's requests and must not be sent along to the rate service.
    EXPECT_FALSE(fixture.server(ServiceEndpoints::exchangeRates).requests()[0].headers.contains("authorization"));
}

TEST_F(StripeTest, FailedBalanceIsTheError)
{
    // An error body without a message falls back to the status code; the second answer below has a
    // message, which is then shown as it stands.
    on("/v1/balance", Json::json(R"({"error":{"type":"invalid_request_error"}})", 401));
    StripeStats stats = fetch();
    EXPECT_EQ(stats.error, QStringLiteral("Stripe error 401"));
    EXPECT_FALSE(stats.updated);
    // The balance is asked first, and its failure ends the fetch before any other request goes
    // out.
    EXPECT_EQ(fixture.totalRequests(), 1);

    on("/v1/balance", Json::json(R"({"error":{"message":"Invalid API Key provided: sk_test_***"}})", 401));
    stats = fetch();
    EXPECT_EQ(stats.error, QStringLiteral("Invalid API Key provided: sk_test_***"));
}

TEST_F(StripeTest, PagesStopAtTwentyAndAtAFailure)
{
    on("/v1/balance", Json::json(R"({"available":[]})"));
    on("/v1/balance_transactions", Json::json(R"({"data":[]})"));
    // This page claims a successor each time it is served, so only the page limit ends the loop:
    // 20 pages of 100 give 2000. The ids repeat from page to page and are still counted.
    on("/v1/customers", Json::json(list(R"({"id":"c$i"})", 100, true)));
    on("/v1/subscriptions", Json::json(R"({"error":{"message":"rate limited"}})", 429));
    const StripeStats stats = fetch();
    EXPECT_EQ(stats.newCustomersToday, 2000);
    // A failed page fails the fetch instead of passing short counts as real.
    EXPECT_EQ(stats.error, QStringLiteral("rate limited"));
    EXPECT_FALSE(stats.updated);
    // The empty balance names no currency, and the rates are then asked for in USD.
    EXPECT_EQ(fixture.server(ServiceEndpoints::exchangeRates).requests().value(0).path, QStringLiteral("/latest/USD"));
}

// Calls the two arithmetic helpers directly, without a server, to pin rounding and missing values.
TEST(StripeRules, MonthlyAmountsAndDiscounts)
{
    const auto recurrence = [](const char* interval, int count) {
        return QJsonObject {{"interval", interval}, {"interval_count", count}};
    };
    EXPECT_EQ(StripeService::monthlyCents(240000, recurrence("year", 1)), 20000);
    // A week counts as 52/12 of a month: 1000 * 52 / 12 = 4333.3, rounded to 4333.
    EXPECT_EQ(StripeService::monthlyCents(1000, recurrence("week", 1)), 4333);
    EXPECT_EQ(StripeService::monthlyCents(1000, recurrence("month", 3)), 333);
    // An interval count of 0 is taken as 1, which avoids a division by zero: 1000 * 365 / 12 =
    // 30416.7, rounded to 30417.
    EXPECT_EQ(StripeService::monthlyCents(1000, recurrence("day", 0)), 30417);
    // With no interval given, the amount is taken as monthly already.
    EXPECT_EQ(StripeService::monthlyCents(1000, QJsonObject()), 1000);
    const auto coupon = [](QJsonObject body) { return QJsonObject {{"coupon", body}}; };
    EXPECT_EQ(StripeService::applyDiscount(1999, coupon({{"percent_off", 25}})), 1499);
    // A discount larger than the price stops at 0 and does not turn negative.
    EXPECT_EQ(StripeService::applyDiscount(3000, coupon({{"amount_off", 5000}})), 0);
    // A coupon with neither a percentage nor an amount, or one that is not an object, leaves the
    // price as it was.
    EXPECT_EQ(StripeService::applyDiscount(3000, coupon({{"duration", "once"}})), 3000);
    EXPECT_EQ(StripeService::applyDiscount(3000, QJsonObject {{"coupon", "x"}}), 3000);
}

TEST(RevenueProviders, ChartMogulReadsTheLastEntryBetweenGregorianDates)
{
    ProviderFixture fixture;
    // Only the last entry counts, so the mrr of 1 is ignored. An arr of 1.5 is not a whole number
    // of cents and is left unset instead of being rounded.
    fixture.on(ServiceEndpoints::chartmogul, "/v1/metrics/all",
        Json::json(R"({"entries":[{"mrr":1},{"mrr":123400,"customers":12,"arr":1.5}]})"));
    // The service is a temporary that is gone once the lambda's statement ends, so a fetch that
    // finishes later cannot lean on the service object.
    const RevenueStats stats
        = fixture.await<RevenueStats>([&](auto done) { ChartMogulService(fixture.environment).fetch("cm", done); });
    EXPECT_EQ(stats.mrrCents, 123400);
    EXPECT_EQ(stats.paidCustomers, 12);
    EXPECT_FALSE(stats.arrCents);
    EXPECT_EQ(stats.providerName, QStringLiteral("ChartMogul"));
    const auto request = fixture.server(ServiceEndpoints::chartmogul).requests().value(0);
    // The range runs from 30 days before the fixture's date of 4 March 2026 up to that date.
    EXPECT_EQ(request.query.queryItemValue("start-date"), QStringLiteral("2026-02-02"));
    EXPECT_EQ(request.query.queryItemValue("end-date"), QStringLiteral("2026-03-04"));
    // The key is the user name of Basic authentication with an empty password, hence the colon
    // after it.
    EXPECT_EQ(request.headers.value("authorization"), "Basic " + QByteArray("cm:").toBase64());

    fixture.on(ServiceEndpoints::chartmogul, "/v1/metrics/all", Json::json(R"({"entries":[]})"));
    const RevenueStats empty
        = fixture.await<RevenueStats>([&](auto done) { ChartMogulService(fixture.environment).fetch("cm", done); });
    EXPECT_EQ(empty.error, QStringLiteral("No metrics returned"));
}

TEST(RevenueProviders, LemonSqueezyComputesMrrAndKeepsPrices)
{
    ProviderFixture fixture;
    const auto on = [&](const QString& path, const QByteArray& body,
                        const std::optional<QList<std::pair<QString, QString>>>& query = std::nullopt) {
        fixture.on(ServiceEndpoints::lemonsqueezy, path, Json::json(body), query);
    };
    on("/v1/stores", R"({"data":[{"attributes":{"total_revenue":500000,"currency":"EUR"}}]})");
    // The subscriptions path is asked in three ways, told apart by the query. Counts use a page
    // size of 1 and read meta.page.total, so no full list is needed; the real list uses a page
    // size of 100.
    on("/v1/subscriptions", R"({"meta":{"page":{"total":3}}})",
        QList<std::pair<QString, QString>> {{"filter[status]", "active"}, {"page[size]", "1"}});
    // An answer without a total gives 0 trial users and does not fail the fetch.
    on("/v1/subscriptions", R"({})",
        QList<std::pair<QString, QString>> {{"filter[status]", "on_trial"}, {"page[size]", "1"}});
    // Quantity defaults to 1, and the entry whose price_id is the text "9" adds nothing to the
    // total.
    on("/v1/subscriptions",
        R"({"data":[{"attributes":{"first_subscription_item":{"price_id":7,"quantity":3}}},
                     {"attributes":{"first_subscription_item":{"price_id":8}}},
                     {"attributes":{"first_subscription_item":{"price_id":"9"}}}]})",
        QList<std::pair<QString, QString>> {
            {"filter[status]", "active"}, {"page[size]", "100"}, {"page[number]", "1"}});
    // The unit price may arrive as text or as a number. This one gives 1500 * 3 / 12 = 375 a
    // month.
    on("/v1/prices/7", R"({"data":{"attributes":{"unit_price":"1500","renewal_interval_unit":"year"}}})");
    // Charged every second week this comes to 2172 a month. The weekly factor in StripeRules would
    // give 2167, so the two services do not share one.
    on("/v1/prices/8",
        R"({"data":{"attributes":{"unit_price":1000,"renewal_interval_unit":"week","renewal_interval_quantity":2}}})");
    // The same object is used for both fetches, because the second must find the prices the first
    // one looked up.
    LemonSqueezyService service(fixture.environment);
    const RevenueStats stats = fixture.await<RevenueStats>([&](auto done) { service.fetch("ls", done); });
    EXPECT_FALSE(stats.error);
    EXPECT_EQ(stats.currency, QStringLiteral("EUR"));
    EXPECT_EQ(stats.totalRevenueCents, 500000);
    EXPECT_EQ(stats.paidCustomers, 3);
    EXPECT_EQ(stats.trialUsers, 0);
    EXPECT_EQ(stats.mrrCents, 375 + 2172);
    EXPECT_EQ(stats.arrCents, (375 + 2172) * 12);
    const auto accept = fixture.server(ServiceEndpoints::lemonsqueezy).requests().value(0).headers.value("accept");
    EXPECT_EQ(accept, QByteArray("application/vnd.api+json"));

    const int before = fixture.totalRequests();
    fixture.await<RevenueStats>([&](auto done) { service.fetch("ls", done); });
    EXPECT_EQ(fixture.totalRequests() - before, 4); // store, two counts, one page; prices kept
}

TEST(RevenueProviders, DodoConvertsByMinorUnitsAndCountsCustomersOnce)
{
    ProviderFixture fixture;
    fixture.on(ServiceEndpoints::dodo, "/subscriptions",
        Json::json(R"({"items":[{"recurring_pre_tax_amount":999,"currency":"EUR"},
            {"recurring_pre_tax_amount":1000,"currency":"JPY"},
            {"recurring_pre_tax_amount":1000,"currency":"KWD"},
            {"recurring_pre_tax_amount":12000,"payment_frequency_interval":"Year","currency":"USD"},
            {"recurring_pre_tax_amount":5,"currency":"XXX"}]})"));
    // The customer id may sit on the payment itself or inside a customer object; both forms of c1
    // are one customer. The payment without a customer still adds its 100 to the 1300 in total.
    fixture.on(ServiceEndpoints::dodo, "/payments",
        Json::json(
            R"({"items":[{"total_amount":500,"customer_id":"c1"},{"total_amount":700,"customer":{"customer_id":"c1"}},
            {"total_amount":100}]})"));
    // The GBP rate is not a number and must not spoil the other rates.
    fixture.on(ServiceEndpoints::exchangeRates, "/latest/USD",
        Json::json(R"({"rates":{"EUR":0.9,"JPY":150,"KWD":0.25,"GBP":"x"}})"));
    // The brand is trimmed at both ends, while the blank inside it stays and travels encoded.
    const RevenueStats stats = fixture.await<RevenueStats>(
        [&](auto done) { DodoService(fixture.environment).fetch("dodo", " brand 1 ", done); });
    EXPECT_FALSE(stats.error);
    // 999 EUR cents at 0.9 = 1110; 1000 yen at 150 = 667; 1.000 dinar at
    // 0.25 = 400; 12000 a year = 1000; an unknown currency adds nothing.
    EXPECT_EQ(stats.mrrCents, 1110 + 667 + 400 + 1000);
    EXPECT_EQ(stats.totalRevenueCents, 1300);
    EXPECT_EQ(stats.paidCustomers, 1);
    const auto request = fixture.server(ServiceEndpoints::dodo).requests().value(0);
    EXPECT_EQ(request.query.queryItemValue("brand_id", QUrl::FullyDecoded), QStringLiteral("brand 1"));

    fixture.on(ServiceEndpoints::dodo, "/payments", Json::json(R"({"message":"Unauthorized"})", 401));
    const RevenueStats failed
        = fixture.await<RevenueStats>([&](auto done) { DodoService(fixture.environment).fetch("dodo", "", done); });
    EXPECT_EQ(failed.error, QStringLiteral("Unauthorized"));
    // The subscriptions still answer here, but a failed half leaves the record without figures, so
    // no partial revenue is shown.
    EXPECT_FALSE(failed.mrrCents);
}

TEST(RevenueProviders, DodoWithDollarsOnlyAsksNoRates)
{
    ProviderFixture fixture;
    // An amount without a currency counts as dollars, so there is nothing to convert and no rate
    // is requested.
    fixture.on(ServiceEndpoints::dodo, "/subscriptions", Json::json(R"({"items":[{"recurring_pre_tax_amount":900}]})"));
    fixture.on(ServiceEndpoints::dodo, "/payments", Json::json(R"({"items":[]})"));
    const RevenueStats stats
        = fixture.await<RevenueStats>([&](auto done) { DodoService(fixture.environment).fetch("dodo", "  ", done); });
    EXPECT_EQ(stats.mrrCents, 900);
    EXPECT_EQ(fixture.server(ServiceEndpoints::exchangeRates).requestCount(), 0);
    // A brand of blanks is treated as none, and the parameter is left off instead of being sent
    // empty.
    EXPECT_FALSE(fixture.server(ServiceEndpoints::dodo).requests().value(0).query.hasQueryItem("brand_id"));
}

TEST(RevenueProviders, PlausibleSiteIsOneQueryValue)
{
    ProviderFixture fixture;
    fixture.on(ServiceEndpoints::plausible, "/v1/stats/aggregate",
        Json::json(R"({"results":{"visitors":{"value":12},"pageviews":{"value":30}}})"));
    // The site text contains '&' and '='. Pasted into the address unencoded, it would add a second
    // period parameter.
    const AnalyticsStats stats = fixture.await<AnalyticsStats>(
        [&](auto done) { PlausibleService(fixture.environment).fetch("pk", "a.com&period=6mo", done); });
    EXPECT_EQ(stats.visitorsToday, 12);
    EXPECT_EQ(stats.pageviewsToday, 30);
    EXPECT_EQ(stats.providerName, QStringLiteral("Plausible"));
    const auto query = fixture.server(ServiceEndpoints::plausible).requests().value(0).query;
    EXPECT_EQ(query.queryItemValue("site_id", QUrl::FullyDecoded), QStringLiteral("a.com&period=6mo"));
    // allQueryItemValues() returns every value of the name, so this also proves that period was
    // sent once.
    EXPECT_EQ(query.allQueryItemValues("period"), QStringList {"day"});

    // Three ways to fail: JSON of the wrong shape, an error message in the body, and a body that
    // is no JSON, where only the status code is left to report.
    for (const auto& [body, status, error] : {std::tuple {QByteArray("[]"), 200, "Unexpected response"},
             std::tuple {QByteArray(R"({"error":"Invalid API key"})"), 401, "Invalid API key"},
             std::tuple {QByteArray("<html>"), 500, "HTTP 500"}}) {
        fixture.on(ServiceEndpoints::plausible, "/v1/stats/aggregate", Json::json(body, status));
        const AnalyticsStats failed = fixture.await<AnalyticsStats>(
            [&](auto done) { PlausibleService(fixture.environment).fetch("pk", "a.com", done); });
        EXPECT_EQ(failed.error, QString::fromLatin1(error));
        EXPECT_FALSE(failed.visitorsToday);
    }
}
