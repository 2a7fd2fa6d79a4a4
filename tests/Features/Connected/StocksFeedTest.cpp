/*
 * Checks how chart and search answers become stock quotes and symbol matches, and how symbols and
 * search text are written into requests. Parsing is tested directly on bytes through static
 * functions. The request tests use a rig that starts a call, waits for its callback and returns
 * the result as a plain value. The server keeps the requests it received, so targets and headers
 * can be compared exactly.
 */
#include "Features/Connected/StocksFeed.h"
#include "ConnectedFixtures.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

using namespace ConnectedFixtures;

namespace {

// The feed is built before the constructor body points the endpoints at the server, so it has to
// look the endpoints up when it sends a request and not copy them when it is created.
struct FeedRig {
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    VirtualClock clock {QDateTime(QDate(2026, 3, 12), QTime(15, 0), Qt::UTC)};
    StocksFeed feed {endpoints, clock};

    FeedRig() { pointAt(endpoints, server.baseUrl()); }

    // Turns the callback into a return value. The separate flag is needed because an empty quote
    // is a valid result and could not be told from a callback that has not run yet.
    std::optional<StockQuote> quote(const QString& symbol)
    {
        bool done = false;
        std::optional<StockQuote> result;
        feed.fetchQuote(symbol, [&](std::optional<StockQuote> q) {
            result = q;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return result;
    }

    // Works like quote(): an empty list is an ordinary answer, so the flag and not the list says
    // when to stop waiting.
    QList<StockSymbolMatch> search(const QString& text)
    {
        bool done = false;
        QList<StockSymbolMatch> result;
        feed.search(text, [&](QList<StockSymbolMatch> matches) {
            result = matches;
            done = true;
        });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return result;
    }
};

// The time is handed to parseQuote as an argument and comes back unchanged in updated, so parsing
// needs no clock.
const QDateTime kMarketAfternoon(QDate(2026, 3, 12), QTime(15, 0), Qt::UTC);

} // namespace

TEST(StocksFeed, ReadsARecordedChartAnswer)
{
    const auto quote = StocksFeed::parseQuote(chart("AAPL", 187.5, 185.0), "AAPL", kMarketAfternoon);
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->symbol, "AAPL");
    EXPECT_EQ(quote->name, "Apple");
    EXPECT_DOUBLE_EQ(quote->price, 187.5);
    EXPECT_DOUBLE_EQ(quote->previousClose, 185.0);
    EXPECT_EQ(quote->points, (QList<double> {185.0, 187.5})) << "the null bar is dropped";
    // The session times are seconds since the epoch: 1773322200 is 13:30 UTC on 12 March 2026 and
    // 1773345600 is 20:00 UTC, six and a half hours later.
    EXPECT_EQ(quote->sessionStart, QDateTime::fromSecsSinceEpoch(1773322200, Qt::UTC));
    EXPECT_EQ(quote->sessionEnd, QDateTime::fromSecsSinceEpoch(1773345600, Qt::UTC));
    EXPECT_EQ(quote->instrument, "EQUITY");
    EXPECT_EQ(quote->updated, kMarketAfternoon);
}

TEST(StocksFeed, ChartAnswersWithPartsMissing)
{
    // The defaults let a case stop at the last field it cares about. The field name labels the
    // case, while name_ is the company name expected in the quote.
    struct Case {
        const char* name;
        QByteArray body;
        bool hasQuote;
        double previousClose = 0;
        QString name_ = QString();
        QString currency = QString();
        bool start = false;
        bool end = false;
        int points = 0;
    };
    // Without a finite price there is no quote; 1e999 is too large for a double. Other gaps are
    // filled: the previous close comes from previousClose (4) or else from the price itself (5),
    // the name from the requested symbol, the currency is "USD". The session's start and end are
    // read independently. Of the closes 1, null, "2" and 3, two remain, because text does not
    // count as a number.
    const Case cases[] = {
        {"no price", R"({"chart":{"result":[{"meta":{"symbol":"X","chartPreviousClose":3}}]}})", false},
        {"empty result", R"({"chart":{"result":[]}})", false},
        {"null result", R"({"chart":{"result":null,"error":{"code":"Not Found"}}})", false},
        {"not an object", R"([1,2,3])", false},
        {"infinite price", R"({"chart":{"result":[{"meta":{"regularMarketPrice":1e999}}]}})", false},
        {"previous close from previousClose",
            R"({"chart":{"result":[{"meta":{"regularMarketPrice":5,"previousClose":4}}]}})", true, 4, "X", "USD"},
        {"no previous close at all", R"({"chart":{"result":[{"meta":{"regularMarketPrice":5}}]}})", true, 5, "X",
            "USD"},
        {"longName only",
            R"({"chart":{"result":[{"meta":{"regularMarketPrice":5,"longName":"Toyota Motor Corporation","currency":"JPY"}}]}})",
            true, 5, "Toyota Motor", "JPY"},
        {"trading period without regular",
            R"({"chart":{"result":[{"meta":{"regularMarketPrice":5,"currentTradingPeriod":{"pre":{}}}}]}})", true, 5,
            "X", "USD"},
        {"regular with only an end",
            R"({"chart":{"result":[{"meta":{"regularMarketPrice":5,"currentTradingPeriod":{"regular":{"end":1773345600}}}}]}})",
            true, 5, "X", "USD", false, true},
        {"closes with nulls and text",
            R"({"chart":{"result":[{"meta":{"regularMarketPrice":5},"indicators":{"quote":[{"close":[1,null,"2",3]}]}}]}})",
            true, 5, "X", "USD", false, false, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto quote = StocksFeed::parseQuote(c.body, "X", kMarketAfternoon);
        // An assertion, so that an unexpected result ends the test here; cases that rightly have
        // no quote leave at the check below.
        ASSERT_EQ(quote.has_value(), c.hasQuote);
        if (!quote)
            continue;
        EXPECT_DOUBLE_EQ(quote->previousClose, c.previousClose);
        EXPECT_EQ(quote->name, c.name_);
        EXPECT_EQ(quote->symbol, "X");
        EXPECT_EQ(quote->currency, c.currency);
        EXPECT_EQ(quote->sessionStart.has_value(), c.start);
        EXPECT_EQ(quote->sessionEnd.has_value(), c.end);
        EXPECT_EQ(quote->points.size(), c.points);
    }
}

TEST(StocksFeed, TidiesCompanyNames)
{
    // Endings are stripped repeatedly: "Acme Holdings, Inc." loses "Inc.", the comma and then
    // "Holdings". Case matters, so "Lower inc." stays as it is, and "Holding" in the singular is
    // kept once "N.V." has gone.
    const std::pair<QString, QString> cases[] = {
        {"Apple Inc.", "Apple"},
        {"Toyota Motor Corporation", "Toyota Motor"},
        {"Shell plc", "Shell"},
        {"Acme, Inc.", "Acme"},
        {"Acme Holdings, Inc.", "Acme"},
        {"Trailing comma,", "Trailing comma"},
        {"  Spaced Ltd  ", "Spaced"},
        {"Lower inc.", "Lower inc."},
        {"ASML Holding N.V.", "ASML Holding"},
    };
    for (const auto& [name, tidy] : cases)
        EXPECT_EQ(StocksFeed::tidyName(name), tidy) << name.toStdString();
}

TEST(StocksFeed, SearchKeepsOnlyListedTypesInTheServicesOrder)
{
    // The option is dropped for its type, two more entries for lacking a symbol or a type. Names
    // are tidied, so "Tesla, Inc." becomes "Tesla"; longname serves where shortname is missing,
    // and the symbol where both are.
    const QByteArray body = R"({"quotes":[
        {"symbol":"TSLA","quoteType":"EQUITY","shortname":"Tesla, Inc.","exchDisp":"NASDAQ"},
        {"symbol":"TSLA250321C","quoteType":"OPTION","shortname":"Tesla call"},
        {"quoteType":"EQUITY","shortname":"No symbol"},
        {"symbol":"NOTYPE","shortname":"No type"},
        {"symbol":"BTC-USD","quoteType":"CRYPTOCURRENCY","longname":"Bitcoin USD"},
        {"symbol":"^GSPC","quoteType":"INDEX"}
    ]})";
    const QList<StockSymbolMatch> matches = StocksFeed::parseSearch(body);
    const QList<StockSymbolMatch> expected {
        {"TSLA", "Tesla", "NASDAQ"}, {"BTC-USD", "Bitcoin USD", ""}, {"^GSPC", "^GSPC", ""}};
    EXPECT_EQ(matches, expected);
    // A quotes value that is not an array counts as no matches.
    EXPECT_TRUE(StocksFeed::parseSearch(R"({"quotes":"none"})").isEmpty());
}

TEST(StocksFeed, SymbolsAndQueriesGoOnTheWireWhole)
{
    FeedRig rig;
    struct Case {
        const char* symbol;
        QByteArray target;
    };
    // A symbol must stay within one path segment. A bare slash in "BRK/B" would start a new
    // segment, and "../x" would lead out of the chart path, so slashes become %2F while dots stay.
    const Case quotes[] = {
        {"^GSPC", "/v8/finance/chart/%5EGSPC?range=1d&interval=5m"},
        {"BRK/B", "/v8/finance/chart/BRK%2FB?range=1d&interval=5m"},
        {"EURUSD=X", "/v8/finance/chart/EURUSD%3DX?range=1d&interval=5m"},
        {"../x", "/v8/finance/chart/..%2Fx?range=1d&interval=5m"},
    };
    for (const Case& c : quotes) {
        SCOPED_TRACE(c.symbol);
        const int before = rig.server.requestCount();
        // The result is ignored, since no answer is registered; the test reads the recorded
        // request alone.
        rig.quote(QString::fromUtf8(c.symbol));
        // Stops the test before last() could be called on an empty list or return an earlier
        // case's request.
        ASSERT_EQ(rig.server.requestCount(), before + 1);
        EXPECT_EQ(rig.server.requests().last().target, c.target);
    }
    // The text is trimmed and then encoded as one query value: a bare & would end q and start
    // another parameter, # would cut the query short, and + could be read as a space. The accented
    // letter goes out as its two UTF-8 bytes, C3 and A9.
    const Case searches[] = {
        {"S&P 500", "/v1/finance/search?q=S%26P%20500&quotesCount=8&newsCount=0&listsCount=0"},
        {"AT&T", "/v1/finance/search?q=AT%26T&quotesCount=8&newsCount=0&listsCount=0"},
        {" a+b=c\t", "/v1/finance/search?q=a%2Bb%3Dc&quotesCount=8&newsCount=0&listsCount=0"},
        {"caf\u00e9#1", "/v1/finance/search?q=caf%C3%A9%231&quotesCount=8&newsCount=0&listsCount=0"},
    };
    for (const Case& c : searches) {
        SCOPED_TRACE(c.symbol);
        const int before = rig.server.requestCount();
        rig.search(QString::fromUtf8(c.symbol));
        ASSERT_EQ(rig.server.requestCount(), before + 1);
        EXPECT_EQ(rig.server.requests().last().target, c.target);
        EXPECT_EQ(rig.server.requests().last().query.queryItemValue("quotesCount"), "8")
            << "the text must not split the query";
    }
}

TEST(StocksFeed, ABlankSearchSendsNothing)
{
    FeedRig rig;
    // The callback must run even though nothing is sent, because the rig waits for it.
    EXPECT_TRUE(rig.search(" \t ").isEmpty());
    EXPECT_EQ(rig.server.requestCount(), 0);
}

TEST(StocksFeed, SendsTheBrowserHeaders)
{
    FeedRig rig;
    rig.server.on("GET", "/v8/finance/chart/AAPL", HttpFixtureServer::json(chart("AAPL", 1, 1)));
    ASSERT_TRUE(rig.quote("AAPL"));
    EXPECT_EQ(rig.server.requests().last().headers.value("accept"), "application/json");
    // Comparing just the beginning leaves the rest of the browser text free to change.
    EXPECT_TRUE(rig.server.requests().last().headers.value("user-agent").startsWith("Mozilla/5.0"));
}

TEST(StocksFeed, ErrorAnswersGiveNoQuoteAndNoMatches)
{
    for (const ErrorAnswer& error : errorAnswers()) {
        SCOPED_TRACE(error.name);
        // A new rig for each error keeps its answers and request count apart from the previous
        // one's.
        FeedRig rig;
        rig.server.on("GET", "/v8/finance/chart/AAPL", error.answer);
        rig.server.on("GET", "/v1/finance/search", error.answer);
        EXPECT_FALSE(rig.quote("AAPL").has_value());
        EXPECT_TRUE(rig.search("apple").isEmpty());
    }
}

TEST(StocksFeed, StatusesOutsideTwoHundredAreFailuresEvenWithAGoodBody)
{
    // The body alone would give a good quote, so the refusal can only come from the status. 300 is
    // the first value past the accepted range.
    for (int status : {300, 404, 503}) {
        SCOPED_TRACE(status);
        FeedRig rig;
        rig.server.on("GET", "/v8/finance/chart/AAPL", HttpFixtureServer::json(chart("AAPL", 1, 1), status));
        EXPECT_EQ(rig.quote("AAPL").has_value(), false);
    }
}
