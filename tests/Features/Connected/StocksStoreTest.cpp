/*
 * Drives the quote store against a local HTTP server and a clock moved by hand, so that hours of
 * refreshing pass without real waiting. A test sets the server's answers, then ticks or edits the
 * store, and judges by the server's request count and the quotes in the store. The defaults hold
 * both the watchlist and the cached quotes, so a second store built over the same defaults stands
 * for the next run. Requests end asynchronously, and a result must be waited for before it is
 * checked.
 */
#include "Features/Connected/StocksStore.h"
#include "ConnectedFixtures.h"
#include "Core/NotificationNames.h"
#include "Features/Connected/StocksFeed.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/PreferencesStore.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QJsonArray>
#include <gtest/gtest.h>

using namespace ConnectedFixtures;
using namespace std::chrono_literals;

namespace {

// Three in the afternoon UTC, far enough from midnight that sessions an hour or more to either
// side stay on the same day.
const QDateTime kStart(QDate(2026, 3, 12), QTime(15, 0), Qt::UTC);

// Members are built in the order written and destroyed in reverse, so the store, declared last,
// goes before the feed, clock and defaults it was given.
struct StoreRig {
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    VirtualClock clock {kStart};
    StocksFeed feed {endpoints, clock};
    std::unique_ptr<StocksStore> store;

    explicit StoreRig(const QStringList& symbols = {"AAPL"})
    {
        // The endpoints, the list and the placement are set before the store exists, because the
        // store reads its list when it is built.
        pointAt(endpoints, server.baseUrl());
        defaults.setArray(StocksStore::symbolsKey, QJsonArray::fromStringList(symbols));
        prefs.set(WidgetKind::stocks, WidgetPlacement::always);
        store = std::make_unique<StocksStore>(defaults, center, prefs, clock, clock, feed);
    }

    void answer(const QString& symbol, const QByteArray& body, int status = 200)
    {
        // The symbol is percent-encoded to match the path that is asked for: "^GSPC" would be
        // registered as "%5EGSPC".
        server.on("GET", "/v8/finance/chart/" + QString::fromLatin1(QUrl::toPercentEncoding(symbol)),
            HttpFixtureServer::json(body, status));
    }

    // Ticks and waits for the refresh (if one started) to end.
    void tick()
    {
        // When nothing is due, isLoading() is already false and the wait ends at once, so this
        // also serves the checks that no request was made.
        store->tick();
        EXPECT_TRUE(waitUntil([&] { return !store->isLoading(); }));
    }
};

} // namespace

TEST(StocksStore, StartsWithTheDefaultWatchlistAndKeepsAStoredEmptyOne)
{
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    VirtualClock clock;
    ServiceEndpoints endpoints;
    StocksFeed feed {endpoints, clock};
    {
        // Nothing is stored yet, so the store falls back to its own three symbols.
        StocksStore store(defaults, center, prefs, clock, clock, feed);
        EXPECT_EQ(store.symbols(), (QStringList {"^GSPC", "AAPL", "MSFT"}));
    }
    // One entry that is not text discards the whole list: the size is the three defaults, not the
    // one good symbol.
    defaults.setArray(StocksStore::symbolsKey, QJsonArray {"AAPL", 3});
    EXPECT_EQ(StocksStore(defaults, center, prefs, clock, clock, feed).symbols().size(), 3) << "not all text";
    // A stored empty list is a choice by the user and differs from no list at all, so the defaults
    // must not come back.
    defaults.setArray(StocksStore::symbolsKey, QJsonArray {});
    StocksStore empty(defaults, center, prefs, clock, clock, feed);
    EXPECT_TRUE(empty.symbols().isEmpty());
    EXPECT_TRUE(empty.orderedQuotes().isEmpty());
}

TEST(StocksStore, FetchesNothingAndRunsNoTickerWhilePlacedNowhere)
{
    StoreRig rig;
    rig.prefs.set(WidgetKind::stocks, WidgetPlacement::off);
    rig.store->start();
    EXPECT_FALSE(rig.store->isTickerRunning());
    // An hour is the longest interval these tests know, so a running ticker would have fallen due
    // by now.
    rig.clock.advance(3600s);
    QCoreApplication::processEvents();
    EXPECT_EQ(rig.server.requestCount(), 0);

    rig.answer("AAPL", chart("AAPL", 10, 9));
    rig.prefs.set(WidgetKind::stocks, WidgetPlacement::notch);
    // The store is told of the new placement by this call, and it starts both the ticker and a
    // first fetch without a tick from the test.
    rig.store->preferencesChanged();
    EXPECT_TRUE(rig.store->isTickerRunning());
    ASSERT_TRUE(waitUntil([&] { return rig.store->orderedQuotes().size() == 1; }));
}

TEST(StocksStore, RefreshIntervalFollowsTheMarket)
{
    // The session runs from 14:00 to 16:00 around the 15:00 start. The second case shifts it to
    // 12:00 to 14:00, so it ended an hour ago.
    const qint64 open = kStart.toSecsSinceEpoch() - 3600;
    const qint64 close = kStart.toSecsSinceEpoch() + 3600;
    struct Case {
        const char* name;
        QByteArray body;
        std::chrono::seconds interval;
    };
    const Case cases[] = {
        {"session holds now", chart("AAPL", 1, 1, "A", "EQUITY", open, close), 300s},
        {"session over", chart("AAPL", 1, 1, "A", "EQUITY", open - 7200, open), 3600s},
        {"session over, a coin listed", chart("AAPL", 1, 1, "A", "CRYPTOCURRENCY", open, close), 900s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreRig rig;
        rig.answer("AAPL", c.body);
        rig.tick();
        ASSERT_EQ(rig.store->orderedQuotes().size(), 1);
        EXPECT_EQ(rig.store->refreshInterval(), c.interval);
        const int before = rig.server.requestCount();
        // For the 300 second case this goes to 299 seconds after the fetch, where a tick must ask
        // for nothing. The one further second below makes exactly 300, and the same tick then
        // sends one request.
        rig.clock.advance(c.interval - 1s);
        rig.tick();
        EXPECT_EQ(rig.server.requestCount(), before) << "not due a second early";
        rig.clock.advance(1s);
        rig.tick();
        EXPECT_EQ(rig.server.requestCount(), before + 1) << "due at the interval";
    }
}

TEST(StocksStore, AFailedFetchIsNotARefresh)
{
    StoreRig rig;
    // The session ended one second into 1970, so the market counts as closed and the next refresh
    // is an hour away.
    rig.answer("AAPL", chart("AAPL", 10, 9, "A", "EQUITY", 0, 1));
    rig.tick();
    ASSERT_TRUE(rig.store->lastFetch());
    const QDateTime refreshed = *rig.store->lastFetch();

    rig.answer("AAPL", "{}", 503);
    // A full hour makes the refresh due, so the 503 is really met and not merely skipped.
    rig.clock.advance(3600s);
    rig.tick();
    EXPECT_EQ(rig.store->lastFetch(), refreshed) << "the failure must not pass for fresh quotes";
    EXPECT_DOUBLE_EQ(rig.store->orderedQuotes().first().price, 10) << "the last good quote stays";

    const int before = rig.server.requestCount();
    // After a failure the retry comes at 300 seconds, although the closed market would give 3600:
    // a tick at 299 is too early, the one at 300 asks again.
    rig.clock.advance(299s);
    rig.tick();
    EXPECT_EQ(rig.server.requestCount(), before) << "no hammering after a failure";
    rig.answer("AAPL", chart("AAPL", 11, 9, "A", "EQUITY", 0, 1));
    rig.clock.advance(1s);
    rig.tick();
    EXPECT_EQ(rig.server.requestCount(), before + 1) << "tried again within five minutes";
    EXPECT_DOUBLE_EQ(rig.store->orderedQuotes().first().price, 11);
    EXPECT_EQ(rig.store->lastFetch(), rig.clock.now());
}

// Another program may store any list: only as many symbols as the
// settings window offers are watched and asked for.
TEST(StocksStore, WatchesAtMostSixOfAStoredList)
{
    QStringList stored;
    for (int i = 0; i < 3000; ++i)
        stored << QStringLiteral("S%1").arg(i);
    StoreRig rig(stored);
    // The first symbols are kept in their stored order, here S0 to S5, and the rest are ignored.
    EXPECT_EQ(rig.store->symbols(), stored.mid(0, StocksStore::kMaxSymbols));
    rig.tick();
    EXPECT_EQ(rig.server.requestCount(), StocksStore::kMaxSymbols);
}

TEST(StocksStore, EachQuoteShowsWithoutWaitingForASlowOne)
{
    // The slow symbol stands first, so a store that fetched one after another would never reach
    // AAPL.
    StoreRig rig({"SLOW", "AAPL"});
    HttpFixtureServer::Answer silent;
    silent.never = true;
    rig.server.on("GET", "/v8/finance/chart/SLOW", silent);
    rig.answer("AAPL", chart("AAPL", 10, 9));
    // The store is ticked directly, since the rig's tick() waits for loading to end and this
    // answer never comes.
    rig.store->tick();
    ASSERT_TRUE(waitUntil([&] { return !rig.store->orderedQuotes().isEmpty(); }));
    EXPECT_EQ(rig.store->orderedQuotes().first().symbol, "AAPL");
    EXPECT_TRUE(rig.store->isLoading()) << "the slow symbol is still being fetched";
    EXPECT_FALSE(rig.store->lastFetch()) << "a refresh counts once every symbol answered";
    EXPECT_TRUE(rig.defaults.dataValue(StocksStore::cacheKey).value_or(QByteArray()).contains("AAPL"))
        << "the quote that came is kept at once";
}

TEST(StocksStore, AQuoteStoredUnderTwoSpellingsIsRefreshedUnderBoth)
{
    // The service answers "BRK.B" for the added "BRK-B"; both spellings are
    // watched, and both rows must move with the next refresh.
    StoreRig rig({"BRK-B", "BRK.B"});
    // The answer names another symbol than the one asked for. A quote filed only under the
    // answered name would leave the "BRK-B" row at 400 after the second refresh.
    rig.answer("BRK-B", chart("BRK.B", 400, 390));
    rig.answer("BRK.B", chart("BRK.B", 400, 390));
    rig.tick();
    ASSERT_EQ(rig.store->orderedQuotes().size(), 2);

    rig.answer("BRK-B", chart("BRK.B", 420, 390));
    rig.answer("BRK.B", chart("BRK.B", 420, 390));
    rig.clock.advance(3600s);
    rig.tick();
    for (const StockQuote& quote : rig.store->orderedQuotes())
        EXPECT_DOUBLE_EQ(quote.price, 420);
}

TEST(StocksStore, AddingTrimsUpperCasesAndRefusesDuplicatesAndASeventh)
{
    // Five symbols leave room for just one more.
    StoreRig rig({"AAPL", "MSFT", "GOOG", "AMZN", "META"});
    rig.answer("NVDA", chart("NVDA", 1, 1));
    int posts = 0;
    QObject context;
    rig.center.observe(NotificationNames::zeltPreferencesChanged, &context, [&](const Notification&) { ++posts; });
    // Trimmed and upper-cased this is AAPL, already listed, and the next is empty once trimmed.
    // Neither changes the list, so no notification goes out.
    rig.store->add("  aapl ");
    rig.store->add(" \t ");
    EXPECT_EQ(rig.store->symbols().size(), 5);
    EXPECT_EQ(posts, 0);
    rig.store->add("nvda");
    EXPECT_EQ(rig.store->symbols().last(), "NVDA");
    EXPECT_EQ(posts, 1);
    rig.store->add("TSLA");
    EXPECT_EQ(rig.store->symbols().size(), 6);
    EXPECT_FALSE(rig.store->symbols().contains("TSLA"));
    // Adding fetches the new symbol by itself; no tick is needed.
    ASSERT_TRUE(waitUntil([&] { return rig.store->quotes().contains("NVDA"); }));

    rig.store->add("XYZ"); // refused: the list is full
    // This frees a place, as NOPE would otherwise be refused like XYZ. No answer was set for NOPE,
    // so it ends up in notFound() but stays listed, where the user can see and remove it.
    rig.store->remove("AAPL");
    rig.store->add("NOPE");
    ASSERT_TRUE(waitUntil([&] { return rig.store->notFound().contains("NOPE"); }));
    EXPECT_TRUE(rig.store->symbols().contains("NOPE"));
    EXPECT_FALSE(rig.store->quotes().contains("NOPE"));
}

TEST(StocksStore, MovesSwapAndRemovalsForgetTheQuote)
{
    StoreRig rig({"A", "B", "C", "B"});
    // These moves lead nowhere: A would go to -1, C from 2 to 7, and Z is not listed. The list
    // stays as it was, without clamping to an end.
    rig.store->move("A", -1);
    rig.store->move("C", 5);
    rig.store->move("Z", 1);
    EXPECT_EQ(rig.store->symbols(), (QStringList {"A", "B", "C", "B"}));
    // The two places are exchanged: A at 0 and C at 2 give C, B, A, B. Taking A out and inserting
    // it again would give B, C, A, B.
    rig.store->move("A", 2);
    EXPECT_EQ(rig.store->symbols(), (QStringList {"C", "B", "A", "B"}));
    // Both entries of B go, and the stored list follows at once.
    rig.store->remove("B");
    EXPECT_EQ(rig.store->symbols(), (QStringList {"C", "A"}));
    EXPECT_EQ(rig.defaults.arrayValue(StocksStore::symbolsKey), QJsonArray({"C", "A"}));
}

TEST(StocksStore, CachedQuotesSurviveARestartAndLeaveWithTheirSymbol)
{
    StoreRig rig({"AAPL", "MSFT"});
    rig.answer("AAPL", chart("AAPL", 10, 9));
    rig.answer("MSFT", chart("MSFT", 20, 19));
    rig.tick();
    rig.store->remove("MSFT");
    // This store never ticks, so what it shows can only come from the cache, which no longer has
    // MSFT after its removal.
    StocksStore again(rig.defaults, rig.center, rig.prefs, rig.clock, rig.clock, rig.feed);
    EXPECT_EQ(again.quotes().keys(), QList<QString> {"AAPL"});
    EXPECT_EQ(again.orderedQuotes().first(), rig.store->orderedQuotes().first());

    // A cached entry without a price or its other values is dropped, not shown as zero.
    rig.defaults.setData(StocksStore::cacheKey, R"({"AAPL":{"symbol":"AAPL"}})");
    EXPECT_TRUE(StocksStore(rig.defaults, rig.center, rig.prefs, rig.clock, rig.clock, rig.feed).quotes().isEmpty());
}

TEST(StocksStore, WritesPricesPlainly)
{
    // The number of decimals is chosen before rounding: 9999.999 is still below ten thousand, so
    // it keeps two and becomes 10,000.00, while 12345.6 loses them. The signed value decides, so
    // -3.25 gets four decimals like 0.5. Numbers of absurd size become a dash.
    const std::pair<double, QString> cases[] = {{12345.6, "12,346"}, {9999.999, "10,000.00"}, {187.5, "187.50"},
        {0.5, "0.5000"}, {-3.25, "-3.2500"}, {1.7e308, QString(QChar(0x2014))}, {-1e12, QString(QChar(0x2014))}};
    for (const auto& [price, text] : cases)
        EXPECT_EQ(StocksStore::formatPlainPrice(price), text) << price;
}
