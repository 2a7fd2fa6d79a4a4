// What the connected tickers cost while they run, against a loopback
// fixture server standing in for the market and scores services (its own
// work counts in the figures, so they are upper bounds).
//  - BM_IdleTicks: one stocks tick and one sports tick with nothing due,
//    what the 60 s and 30 s tickers do almost always.
//  - BM_StocksRefresh: a full watchlist refresh, six symbols at once, to the
//    quotes applied and stored; due at most every 300 s.
//  - BM_SportsFullRefresh: team record and schedule fetched and read, the
//    snapshot stored; due at most every 300 s.
//  - BM_SportsLiveRefresh: the day's scoreboard read during a game; due at
//    most every 60 s.
// Each reports CPU milliseconds per run and "core_percent", its share of one
// core at its busiest cadence. The tickers' worst case is the sum: budget
// 0.3 % of one core beyond idle.
//   bench_connected --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Features/Connected/SportsFeed.h"
#include "Features/Connected/SportsStore.h"
#include "Features/Connected/StocksFeed.h"
#include "Features/Connected/StocksStore.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"
#include "support/FakeAnalyticsClient.h"
#include "support/HttpFixtureServer.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <ctime>

namespace {

using namespace std::chrono_literals;

double cpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

const QDateTime kNow(QDate(2026, 3, 4), QTime(18, 0), Qt::UTC);

QByteArray chart(const QString& symbol)
{
    QJsonArray closes;
    for (int i = 0; i < 78; ++i)
        closes.append(180.0 + i * 0.1);
    const QJsonObject meta {{"currency", "USD"}, {"symbol", symbol}, {"instrumentType", "EQUITY"},
        {"regularMarketPrice", 187.5}, {"chartPreviousClose", 185.0}, {"shortName", symbol + " Inc."},
        {"currentTradingPeriod", QJsonObject {{"regular", QJsonObject {{"start", 1}, {"end", 2}}}}}};
    const QJsonObject result {
        {"meta", meta}, {"indicators", QJsonObject {{"quote", QJsonArray {QJsonObject {{"close", closes}}}}}}};
    return QJsonDocument(QJsonObject {{"chart", QJsonObject {{"result", QJsonArray {result}}}}}).toJson();
}

QJsonObject team(const QString& id, const QString& name)
{
    return QJsonObject {{"id", id}, {"displayName", name}, {"abbreviation", name.left(3).toUpper()},
        {"logos", QJsonArray {QJsonObject {{"href", "https://a.espncdn.com/i/teamlogos/" + id + ".png"}}}}};
}

QJsonObject event(const QString& id, const QDateTime& date, const QString& state)
{
    const QJsonArray competitors {QJsonObject {{"homeAway", "home"}, {"team", team("359", "Arsenal")}, {"score", "1"}},
        QJsonObject {{"homeAway", "away"}, {"team", team(id, "Opponent " + id)}, {"score", "0"}}};
    const QJsonObject competition {{"competitors", competitors},
        {"status", QJsonObject {{"type", QJsonObject {{"state", state}, {"shortDetail", "FT"}}}}}};
    return QJsonObject {{"id", id}, {"date", date.toString(Qt::ISODate)}, {"competitions", QJsonArray {competition}}};
}

// A season's schedule: 38 games, the played ones finished.
QByteArray schedule()
{
    QJsonArray events;
    for (int i = 0; i < 38; ++i)
        events.append(event(QString::number(1000 + i), kNow.addDays(7 * (i - 28)), i < 28 ? "post" : "pre"));
    return QJsonDocument(QJsonObject {{"events", events}}).toJson();
}

struct Rig {
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    VirtualClock clock {kNow};
    FakeAnalyticsClient analyticsClient;
    WakeNotifier wake;
    Analytics analytics {defaults, analyticsClient, clock, wake};
    StocksFeed stocksFeed {endpoints, clock};
    SportsFeed sportsFeed {endpoints};
    std::unique_ptr<StocksStore> stocks;
    std::unique_ptr<SportsStore> sports;

    Rig()
    {
        const QByteArray url = server.baseUrl().toEncoded();
        endpoints.applyOverrides("{\"yahooFinance\": \"" + url + "\", \"espn\": \"" + url + "/apis\"}");
        const QStringList symbols {"AAPL", "MSFT", "GOOG", "AMZN", "NVDA", "META"};
        for (const QString& symbol : symbols)
            server.on("GET", "/v8/finance/chart/" + symbol, HttpFixtureServer::json(chart(symbol)));
        const QString base = "/apis/site/v2/sports/soccer/eng.1";
        QJsonObject record = team("359", "Arsenal");
        record["standingSummary"] = "2nd in Premier League";
        record["nextEvent"] = QJsonArray {event("2000", kNow.addSecs(-1200), "in")};
        server.on("GET", base + "/teams/359",
            HttpFixtureServer::json(QJsonDocument(QJsonObject {{"team", record}}).toJson()));
        server.on("GET", base + "/teams/359/schedule", HttpFixtureServer::json(schedule()));
        server.on("GET", base + "/scoreboard",
            HttpFixtureServer::json(
                QJsonDocument(QJsonObject {{"events", QJsonArray {event("2000", kNow.addSecs(-1200), "in")}}})
                    .toJson()));
        defaults.setArray(StocksStore::symbolsKey, QJsonArray::fromStringList(symbols));
        prefs.set(WidgetKind::stocks, WidgetPlacement::always);
        prefs.set(WidgetKind::sports, WidgetPlacement::always);
        stocks = std::make_unique<StocksStore>(defaults, center, prefs, clock, clock, stocksFeed);
        sports = std::make_unique<SportsStore>(defaults, center, prefs, clock, clock, sportsFeed, analytics);
        sports->choose(SportsTeam {"359", "Arsenal", "Arsenal", "ARS", {}}, SportsLeague::fallback());
        waitUntil([this] { return !sports->isInFlight(); });
        stocks->refresh();
        waitUntil([this] { return !stocks->isLoading(); });
    }
};

Rig& rig()
{
    static Rig instance;
    return instance;
}

void report(benchmark::State& state, double totalMs, double cadenceSeconds)
{
    const double perRun = totalMs / double(state.iterations());
    state.counters["cpu_ms"] = perRun;
    state.counters["core_percent"] = perRun / (cadenceSeconds * 1000.0) * 100.0;
}

void BM_IdleTicks(benchmark::State& state)
{
    Rig& r = rig();
    r.clock.setWallClock(kNow.addSecs(-100000)); // nothing live, nothing due
    double total = 0;
    for (auto _ : state) {
        const double start = cpuMs();
        r.stocks->tick();
        r.sports->tick();
        QCoreApplication::processEvents();
        total += cpuMs() - start;
    }
    // Two sports ticks and one stocks tick a minute.
    const double perRun = total / double(state.iterations());
    state.counters["cpu_ms"] = perRun;
    state.counters["core_percent"] = perRun * 1.5 / 60000.0 * 100.0;
    r.clock.setWallClock(kNow);
}
BENCHMARK(BM_IdleTicks)->Unit(benchmark::kMicrosecond)->Iterations(2000);

void BM_StocksRefresh(benchmark::State& state)
{
    Rig& r = rig();
    double total = 0;
    for (auto _ : state) {
        const double start = cpuMs();
        r.stocks->refresh();
        waitUntil([&] { return !r.stocks->isLoading(); });
        total += cpuMs() - start;
    }
    report(state, total, 300);
}
BENCHMARK(BM_StocksRefresh)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

void BM_SportsFullRefresh(benchmark::State& state)
{
    Rig& r = rig();
    double total = 0;
    for (auto _ : state) {
        const double start = cpuMs();
        r.sports->refresh();
        waitUntil([&] { return !r.sports->isInFlight(); });
        total += cpuMs() - start;
    }
    report(state, total, 300);
}
BENCHMARK(BM_SportsFullRefresh)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

void BM_SportsLiveRefresh(benchmark::State& state)
{
    Rig& r = rig();
    double total = 0;
    for (auto _ : state) {
        r.clock.setWallClock(r.clock.now().addSecs(61));
        const double start = cpuMs();
        r.sports->tick();
        waitUntil([&] { return !r.sports->isInFlight(); });
        total += cpuMs() - start;
    }
    r.clock.setWallClock(kNow);
    report(state, total, 60);
}
BENCHMARK(BM_SportsLiveRefresh)->Unit(benchmark::kMillisecond)->Iterations(50)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    ::benchmark::Initialize(&argc, argv);
    ::benchmark::RunSpecifiedBenchmarks();
    return 0;
}
