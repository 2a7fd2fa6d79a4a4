// The integration fan-out's costs on the main thread, against a fixture
// server on a thread of its own (so only the program's side is counted).
//  - BM_FullFanOut: one pass over every provider (all keyed ones with a key,
//    all keyless ones with an input), a custom endpoint and the quote, from
//    fetchIntegrations() until every list of the model is filled. Counter
//    mainThreadMs: CPU time of the main thread per pass (budget 20 ms).
//  - BM_ThousandPasses: resident memory growth over 1,000 further passes
//    after 50 to warm up (rssGrowthMB, budget 5 MB).
//  - BM_LargeFeed: a 5 MB RSS feed fetched and parsed; worstStallMs is the
//    longest the main thread went without turning its event loop, which
//    stays small because the parse runs on a worker.
// Read the medians:
//   bench_integrations --benchmark_repetitions=5 --benchmark_report_aggregates_only=true
#include "Features/Integrations/IntegrationProviders.h"
#include "Features/Integrations/RSSService.h"
#include "Net/IntegrationSource.h"
#include "Net/ServiceEndpoints.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Sampling/IntegrationFetcher.h"
#include "State/AppState.h"
#include "support/HttpFixtureServer.h"
#include "support/StallProbe.h"
#include "support/WaitUntil.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <benchmark/benchmark.h>
#include <ctime>
#include <memory>

namespace {

// Reads the CPU clock of whichever thread calls it, so the fixture server's thread and time spent
// asleep are left out. Only the difference between two calls on the same thread means anything; 2
// s and 500,000 ns come back as 2000.5.
double threadCpuMs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

// Takes the process's resident size from the kernel's status file, which exists on Linux only. If
// the file can't be opened or has no such line the result is 0, which a caller can't tell from a
// real reading.
double residentMB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel gives the figure in kB after the six characters of the label: "VmRSS:   20480
        // kB" is cut to "20480 kB", then to "20480", and returned as 20.0.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// Every service's recorded answer, from one server on its own thread.
struct Fixture {
    QThread thread;
    HttpFixtureServer* server = nullptr;
    ServiceEndpoints endpoints;

    // The order matters: the thread must be running before work can be sent to it, and the server
    // must exist before its address can be written into the endpoints.
    Fixture()
    {
        thread.start();
        // Built on the server's own thread, so its sockets live there.
        QObject context;
        // The object does nothing itself. Its thread is what decides where the lambda below runs.
        context.moveToThread(&thread);
        // Blocks until the lambda has finished, so the server pointer is set and all the routes
        // below are registered before the constructor goes on to read the address.
        QMetaObject::invokeMethod(
            &context,
            [this] {
                server = new HttpFixtureServer();
                server->setRecording(false);
                const auto json = [this](const QString& path, const QByteArray& body) {
                    server->on("GET", path, HttpFixtureServer::json(body));
                };
                json("/v1/balance", R"({"available":[{"amount":1000,"currency":"usd"}]})");
                json("/v1/account", R"({"settings":{"dashboard":{"timezone":"Europe/Berlin"}}})");
                json("/latest/USD", R"({"rates":{"EUR":0.9}})");
                json("/v1/balance_transactions", R"({"data":[{"id":"t","type":"charge","amount":100}]})");
                json("/v1/customers", R"({"data":[{"id":"c"}]})");
                // One server answers for all the services and an answer is chosen by method and
                // path, so services that share a path share a body. This one carries both a list
                // of priced items and a page total.
                json("/v1/subscriptions",
                    R"({"data":[{"id":"s","items":{"data":[{"price":{"unit_amount":900,"recurring":{"interval":"month"}}}]}}],"meta":{"page":{"total":3}}})");
                json("/user", R"({"followers":4,"public_repos":2})");
                json("/user/repos", R"([{"stargazers_count":3}])");
                json("/search/issues", R"({"total_count":1})");
                json("/v1/metrics/all", R"({"entries":[{"mrr":100,"arr":1200,"customers":2}]})");
                json("/v1/stores", R"({"data":[{"attributes":{"total_revenue":100,"currency":"USD"}}]})");
                json("/v1/prices/1", R"({"data":{"attributes":{"unit_price":100}}})");
                json("/subscriptions", R"({"items":[{"recurring_pre_tax_amount":100}]})");
                json("/payments", R"({"items":[{"total_amount":100,"customer_id":"c"}]})");
                json("/v1/stats/aggregate", R"({"results":{"visitors":{"value":1},"pageviews":{"value":2}}})");
                json("/v1/startups/acme", R"({"data":{"name":"Acme","rank":3}})");
                json("/public/domain-rating-free", R"({"domain_rating":{"domain_rating":50}})");
                json("/v3/simple/price", R"({"bitcoin":{"usd":2,"usd_24h_change":1}})");
                json("/v0/user/pg.json", R"({"id":"pg","karma":5})");
                json("/xrpc/app.bsky.actor.getProfile", R"({"did":"d"})");
                json("/v2/rate/USD/INR", R"({"rate":83})");
                json("/v6/deployments", R"({"deployments":[{"name":"a","state":"READY"}]})");
                json("/v1/sites", R"([{"name":"a"}])");
                json("/v2/sales", R"({"success":true,"sales":[]})");
                json("/v1/metrics/", R"({"items":[{"mrr":100}]})");
                json("/random", R"([{"q":"q","a":"a"}])");
                json("/custom", R"({"a":{"b":1}})");
                HttpFixtureServer::Answer page;
                // The same body is served for both page paths below, so it holds a karma element,
                // a follower count in plain text and one written as a JSON member.
                page.body = R"(<span class="karma">5</span> 3 followers "followersCount": 4)";
                server->on("GET", "/user/pg/", page);
                server->on("GET", "/@pg", page);
                HttpFixtureServer::Answer feed;
                feed.body = "<rss><channel><title>F</title><item><title>I</title></item></channel></rss>";
                server->on("GET", "/feed", feed);
            },
            Qt::BlockingQueuedConnection);
        // Points each service name the endpoints know at the same local address. The names come
        // from the endpoints themselves, so a service added there is redirected without a change
        // here.
        QJsonObject overrides;
        for (const QString& service : endpoints.services())
            overrides.insert(service, server->baseUrl().toString());
        endpoints.applyOverrides(QJsonDocument(overrides).toJson());
    }
    // The server is deleted on the thread that owns its sockets, while that thread's event loop
    // still runs to do it. Only then is the loop told to quit, and the wait is needed because a
    // QThread must not be destroyed while running.
    ~Fixture()
    {
        QMetaObject::invokeMethod(
            server, [this] { delete server; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

// Every provider connected, each with a key or an input.
class AllConnected : public IntegrationSource
{
public:
    explicit AllConnected(const QString& base)
    {
        // The second value goes into the connection's extra field; a null one leaves that field at
        // its default. The 19 rows must agree with the sizes that Pass::filled() expects, so
        // adding a provider means changing both.
        const std::pair<const char*, const char*> rows[] = {{"stripe", nullptr}, {"github", "octo"},
            {"chartmogul", nullptr}, {"lemonsqueezy", nullptr}, {"dodo", nullptr}, {"plausible", "a.com"},
            {"trustmrr", "acme"}, {"ahrefs", "a.com"}, {"coingecko", "bitcoin"}, {"hackernews", "pg"}, {"reddit", "pg"},
            {"producthunt", "pg"}, {"bluesky", "pg.example"}, {"currency", "USD/INR"}, {"rss", nullptr},
            {"vercel", nullptr}, {"netlify", nullptr}, {"gumroad", nullptr}, {"polar", nullptr}};
        for (const auto& [provider, extra] : rows) {
            IntegrationConnection connection;
            connection.provider = QString::fromLatin1(provider);
            connection.name = connection.provider;
            if (extra)
                connection.extra = QString::fromLatin1(extra);
            // The feed's address depends on where the server listens, so it can't stand in the
            // constant table.
            if (connection.provider == QLatin1String("rss"))
                connection.extra = base + QStringLiteral("/feed");
            m_connections.append(connection);
        }
        CustomAPIConfig custom;
        custom.urlString = base + QStringLiteral("/custom");
        CustomAPIField field;
        // Resolves to 1 in the fixture's answer for /custom, {"a":{"b":1}}.
        field.jsonPath = QStringLiteral("a.b");
        custom.fields = {field};
        m_custom = {custom};
    }
    QList<IntegrationConnection> connections() const override { return m_connections; }
    QList<CustomAPIConfig> customAPIs() const override { return m_custom; }
    bool quoteEnabled() const override { return true; }
    bool hasSecret(const IntegrationConnection&) const override { return true; }
    bool isReady(const IntegrationConnection&) const override { return true; }
    std::optional<QString> secret(const QString&) const override { return QStringLiteral("key"); }

private:
    QList<IntegrationConnection> m_connections;
    QList<CustomAPIConfig> m_custom;
};

// Members are built in the order written and destroyed in reverse. The fixture must stay first:
// the source reads its server's address and the providers take its endpoints, and the fetcher
// needs the state, source and providers before it.
struct Pass {
    Fixture fixture;
    Defaults defaults {QString()};
    AppState state {QDateTime::currentDateTime()};
    AllConnected source {fixture.server->baseUrl().toString()};
    IntegrationProviders providers {ProviderEnvironment {fixture.endpoints, Clock::system()}, defaults, {}, {}};
    IntegrationFetcher fetcher {state, source, providers, [] { return true; }};

    // The expected sizes add up to the connected rows, 1 + 1 + 3 + 1 + 13 = 19, with the custom
    // result and the quote on top. The sizes are compared exactly, so one entry too many also
    // counts as not filled.
    bool filled() const
    {
        return state.stripeStats().size() == 1 && state.githubStats().size() == 1 && state.revenueStats().size() == 3
            && state.analyticsStats().size() == 1 && state.simpleStats().size() == 13
            && state.customResults().size() == 1 && state.quote().has_value();
    }
    void run()
    {
        state.setStripeStats({});
        state.setQuote(std::nullopt);
        fetcher.fetchIntegrations();
        // The outcome of the wait is not passed on; a caller that needs it asks filled()
        // afterwards, as BM_FullFanOut does.
        waitUntil([this] { return filled(); }, 30000);
    }
};

void BM_FullFanOut(benchmark::State& s)
{
    Pass pass;
    // One uncounted pass first, so that one-time set-up costs don't fall into the average.
    pass.run();
    double cpu = 0;
    for (auto _ : s) {
        const double before = threadCpuMs();
        pass.run();
        cpu += threadCpuMs() - before;
        if (!pass.filled())
            s.SkipWithError("a pass did not fill every list");
    }
    // The mean over the counted passes: 45 ms of CPU time over 3 passes gives 15.
    s.counters["mainThreadMs"] = cpu / double(s.iterations());
}
BENCHMARK(BM_FullFanOut)->Unit(benchmark::kMillisecond);

void BM_ThousandPasses(benchmark::State& s)
{
    for (auto _ : s) {
        Pass pass;
        for (int i = 0; i < 50; ++i)
            pass.run();
        // Read after the warm-up, so that memory taken once and then reused doesn't look like
        // growth.
        const double before = residentMB();
        for (int i = 0; i < 1000; ++i)
            pass.run();
        // Read while the Pass is still alive, so what it holds is included. The value is negative
        // if the process gave memory back in between.
        s.counters["rssGrowthMB"] = residentMB() - before;
    }
}
// A single iteration is already 1,050 passes, and the counter is assigned rather than summed, so
// further iterations would overwrite it.
BENCHMARK(BM_ThousandPasses)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LargeFeed(benchmark::State& s)
{
    Fixture fixture;
    QByteArray feed = "<rss><channel><title>Big</title>";
    // The size ends the loop, not the count: at a little under 490 bytes an item, it takes
    // somewhat under 11,000 items. The entity in each title and the CDATA block give the parser
    // more than plain text to handle.
    for (int i = 0; feed.size() < 5 * 1024 * 1024; ++i)
        feed += "<item><title>Item " + QByteArray::number(i) + " &amp; more</title><description><![CDATA["
            + QByteArray(400, 'x') + "]]></description></item>";
    feed += "</channel></rss>";
    HttpFixtureServer::Answer answer;
    answer.body = feed;
    // The route is added on the server's thread, as the others were. Blocking keeps the captured
    // locals valid while the lambda runs and has the route in place before the first fetch.
    QMetaObject::invokeMethod(
        fixture.server, [&] { fixture.server->on("GET", "/big", answer); }, Qt::BlockingQueuedConnection);
    RSSService service(ProviderEnvironment {fixture.endpoints, Clock::system()});
    double worst = 0;
    for (auto _ : s) {
        // A new probe for each fetch, made after the feed is built, so that building it doesn't
        // count as a stall.
        StallProbe probe;
        bool done = false;
        // Only a result with exactly five chips ends the wait; any other leaves the flag false
        // until the time runs out.
        service.fetch(fixture.server->baseUrl().toString() + QStringLiteral("/big"), 5,
            [&done](const SimpleIntegrationStats& stats) { done = stats.chips.size() == 5; });
        if (!waitUntil([&done] { return done; }, 30000))
            s.SkipWithError("the feed was not read");
        // Keeps the longest stall of all the iterations, since an average would hide a single long
        // one.
        worst = std::max(worst, probe.worst);
    }
    s.counters["worstStallMs"] = worst;
    s.counters["feedMB"] = double(feed.size()) / 1024.0 / 1024.0;
}
BENCHMARK(BM_LargeFeed)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt's event loop and networking need an application object before any benchmark runs; nothing
    // here draws, so the core one is enough.
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
