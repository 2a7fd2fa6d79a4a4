/*
 * Runs IntegrationFetcher from end to end without a network or a settings store. A test fills
 * FakeSource with connections, flags and keys and starts a pass; FakeServices logs each request as
 * a line of text and hands back a made-up answer, which the fetcher writes into AppState. The log
 * shows what was asked and in which order, the state shows what was kept. With hold set, answers
 * wait until release(), so two passes can overlap and finish in either order. Changing the source
 * between two passes stands for an edit by the user.
 */
#include "Sampling/IntegrationFetcher.h"
#include "Features/Integrations/ProviderRows.h"
#include "Net/IntegrationServices.h"
#include "Net/IntegrationSource.h"
#include "State/AppState.h"

#include <QHash>
#include <gtest/gtest.h>

namespace {

// The user's connections, flags and secrets as a plain table.
class FakeSource : public IntegrationSource
{
public:
    QList<IntegrationConnection> list;
    QList<CustomAPIConfig> endpoints;
    bool quote = false;
    // Kept apart from the secrets, so a test can set the flag without a secret or store a secret
    // without the flag.
    QSet<QUuid> configured; // the configured flag
    // Holds the exceptions: a connection is ready unless its id is in here.
    QSet<QUuid> notReady;
    QHash<QString, QString> secrets; // account -> secret

    QList<IntegrationConnection> connections() const override { return list; }
    QList<CustomAPIConfig> customAPIs() const override { return endpoints; }
    bool quoteEnabled() const override { return quote; }
    bool hasSecret(const IntegrationConnection& c) const override { return configured.contains(c.id); }
    bool isReady(const IntegrationConnection& c) const override { return !notReady.contains(c.id); }
    std::optional<QString> secret(const QString& account) const override
    {
        // A missing account and an empty secret are different answers. value() alone would give an
        // empty string for both, and the GitHub cases depend on the difference.
        if (!secrets.contains(account))
            return std::nullopt;
        return secrets.value(account);
    }

    // Returns a reference into the list, and the next add() may move the elements. Tests therefore
    // copy the result, as const auto does, or finish changing it before they add another. No id is
    // set here: flags and secrets are found by id, so the tests rely on a new connection bringing
    // one of its own.
    IntegrationConnection& add(const char* provider, const char* name, std::optional<QString> extra = std::nullopt)
    {
        IntegrationConnection c;
        c.provider = QString::fromLatin1(provider);
        c.name = QString::fromLatin1(name);
        c.extra = extra;
        list.append(c);
        return list.last();
    }
    // Sets both halves of a key: the flag under the id, and the secret under the account name the
    // fetcher has to ask for. An empty key still counts as a stored secret. A second call replaces
    // the first secret, which is how sk_1 becomes sk_2 in a later test.
    void giveKey(const IntegrationConnection& c, const QString& key)
    {
        configured.insert(c.id);
        secrets.insert(QStringLiteral("integration.") + c.idText(), key);
    }
};

// Records every call; answers at once, or holds the answer until release().
class FakeServices : public IntegrationServices
{
public:
    // May be switched between passes. Answers that are already held stay held.
    bool hold = false;
    QStringList calls;
    QList<std::function<void()>> held;

    // The index counts what is held at that moment, so each release moves the later answers down
    // by one. The answer is taken out before it runs, because running it can make the fetcher send
    // its next request, which is appended to the same list.
    void release(int index)
    {
        auto answer = held.takeAt(index);
        answer();
    }

    // Logs the call first, so a held request counts as asked. The closure copies the reply and the
    // value, because a held answer runs long after the function that built it has returned. With
    // hold off the reply runs inside the request itself, so a pass is complete by the time
    // fetchIntegrations() returns.
    template <typename T> void answer(const QString& call, Reply<T> reply, T value)
    {
        calls << call;
        auto deliver = [reply, value] { reply(value); };
        if (hold)
            held.append(deliver);
        else
            deliver();
    }

    // What the simple providers answer: figures with an update time, or
    // the error set here.
    std::optional<QString> simpleError;
    QDateTime simpleUpdated;

    // The id is random, so a stored result whose id equals that of its connection shows that the
    // fetcher put it there.
    SimpleIntegrationStats simple(const QString& provider, const QString& headline) const
    {
        SimpleIntegrationStats s;
        s.id = QUuid::createUuid();
        s.provider = provider;
        s.headline = headline;
        s.error = simpleError;
        // A failed answer carries no update time, so it cannot pass for a moment when the account
        // worked.
        if (!simpleError && simpleUpdated.isValid())
            s.updated = simpleUpdated;
        return s;
    }
    static RevenueStats revenue(const QString& provider)
    {
        RevenueStats r;
        r.id = QUuid::createUuid();
        r.provider = provider;
        return r;
    }

    // The production rows decide which inputs reach which family.
    std::optional<ProviderRoute> route(const QString& provider) const override
    {
        if (const ProviderDescriptor* row = ProviderRows::find(provider))
            return row->route();
        // A provider without a row has no route.
        return std::nullopt;
    }
    void fetchStripe(const ProviderRequest& r, Reply<StripeStats> reply) override
    {
        StripeStats s;
        s.currency = QStringLiteral("EUR");
        answer("stripe " + r.key.value_or(QString()), reply, s);
    }
    // A missing key is logged as token=none and an empty one as token='', so the two can be told
    // apart.
    void fetchGitHub(const ProviderRequest& r, Reply<GitHubStats> reply) override
    {
        GitHubStats s;
        s.username = r.extra;
        s.showStats = true;
        answer("github " + r.extra + " token=" + (r.key ? "'" + *r.key + "'" : QStringLiteral("none")), reply, s);
    }
    void fetchContributions(
        const ProviderRequest& r, ContributionLayout layout, Reply<std::optional<ContributionGraph>> reply) override
    {
        ContributionGraph graph;
        graph.grandTotal = 99;
        answer("contributions " + r.extra + " " + rawValue(layout), reply, std::optional<ContributionGraph>(graph));
    }
    // The brand is put in quotes so that a blank one still shows up in the log, as brand=''.
    void fetchRevenue(const ProviderRequest& r, Reply<RevenueStats> reply) override
    {
        const QString key = r.key.value_or(QString());
        if (r.provider == QLatin1String("dodo"))
            answer("dodo " + key + " brand='" + r.extra + "'", reply, revenue(r.provider));
        else
            answer(r.provider + " " + key, reply, revenue(r.provider));
    }
    void fetchAnalytics(const ProviderRequest& r, Reply<AnalyticsStats> reply) override
    {
        AnalyticsStats s;
        s.site = r.extra;
        answer(r.provider + " " + r.key.value_or(QString()) + " " + r.extra, reply, s);
    }
    // "provider key extra", with what the provider takes; the feed adds its
    // count. The headline is the input.
    void fetchSimple(const ProviderRequest& r, Reply<SimpleIntegrationStats> reply) override
    {
        QStringList parts {r.provider};
        if (r.key)
            parts << *r.key;
        if (!r.extra.isEmpty())
            parts << r.extra;
        if (r.provider == QLatin1String("rss"))
            parts << QString::number(r.count);
        // The extra input wins over the key: vercel has only a key and gets the headline "vt",
        // while ahrefs has both and gets "example.com".
        answer(parts.join(u' '), reply, simple(r.provider, r.extra.isEmpty() ? r.key.value_or(QString()) : r.extra));
    }
    void customAPI(const CustomAPIConfig& config, Reply<CustomAPIResult> reply) override
    {
        CustomAPIResult r;
        r.id = config.id;
        r.name = config.name;
        answer("custom " + config.name, reply, r);
    }
    void quote(Reply<std::optional<QuoteInfo>> reply) override
    {
        answer(QStringLiteral("quote"), reply,
            std::optional<QuoteInfo>(QuoteInfo {QStringLiteral("Q"), QStringLiteral("A")}));
    }
};

struct IntegrationFetcherTest : ::testing::Test {
    AppState state;
    FakeSource source;
    FakeServices services;
    bool quoteWidgetPlaced = false;
    // Declared last, so it is built after the objects it is given and destroyed before them. The
    // callback reads quoteWidgetPlaced when it is asked, so a test can flip the flag between
    // passes.
    std::unique_ptr<IntegrationFetcher> fetcher
        = std::make_unique<IntegrationFetcher>(state, source, services, [this] { return quoteWidgetPlaced; });

    // One "provider:headline" entry for each result in stored order, so a single comparison checks
    // both content and order.
    QStringList simpleHeadlines() const
    {
        QStringList headlines;
        for (const auto& s : state.simpleStats())
            headlines << s.provider + ":" + s.headline;
        return headlines;
    }
};

} // namespace

TEST_F(IntegrationFetcherTest, WithNothingConnectedEveryListIsEmptied)
{
    // Each list starts with a stale entry. An empty list afterwards was therefore cleared by the
    // pass, not merely left unfilled.
    state.setStripeStats({StripeStats {}});
    state.setGithubStats({GitHubStats {}});
    state.setRevenueStats({RevenueStats {}});
    state.setAnalyticsStats({AnalyticsStats {}});
    state.setSimpleStats({SimpleIntegrationStats {}});
    state.setCustomResults({CustomAPIResult {}});
    state.setQuote(QuoteInfo {QStringLiteral("old"), QString()});

    fetcher->fetchIntegrations();
    EXPECT_TRUE(state.stripeStats().isEmpty());
    EXPECT_TRUE(state.githubStats().isEmpty());
    EXPECT_TRUE(state.revenueStats().isEmpty());
    EXPECT_TRUE(state.analyticsStats().isEmpty());
    EXPECT_TRUE(state.simpleStats().isEmpty());
    EXPECT_TRUE(state.customResults().isEmpty());
    EXPECT_FALSE(state.quote()) << "quote switch and widget both off";
    EXPECT_TRUE(services.calls.isEmpty());
}

// The connections differ in their key, flag, input or switch, and the log shows which of them were
// asked. Requests are grouped: stripe, github, revenue, then the simple providers, with list order
// kept inside a group. So reddit is added first but asked fifth.
TEST_F(IntegrationFetcherTest, DispatchesEachConnectionByItsProvidersNeeds)
{
    // The space and the tab around the name are trimmed away: the request says "spez".
    source.add("reddit", "R", QStringLiteral(" spez\t"));
    source.add("coingecko", "C1", QStringLiteral("bitcoin"));
    source.add("coingecko", "C2", QStringLiteral("ethereum"));
    const auto stripe = source.add("stripe", "Shop");
    source.giveKey(stripe, QStringLiteral("sk_1"));
    // Stripe needs both the flag and a non-empty secret. The empty key here and the secret without
    // a flag below each lead to no request.
    const auto stripeEmptyKey = source.add("stripe", "Empty key");
    source.giveKey(stripeEmptyKey, QString());
    source.add("stripe", "No flag");
    source.secrets.insert(QStringLiteral("integration.") + source.list.last().idText(), QStringLiteral("sk_unflagged"));
    // A blank extra input matters only where the provider needs one: dodo is still asked, with an
    // empty brand, while plausible is not asked at all although it has a key.
    const auto dodo = source.add("dodo", "Dodo", QStringLiteral("  "));
    source.giveKey(dodo, QStringLiteral("dk"));
    const auto plausible = source.add("plausible", "Blank site", QStringLiteral(" \t "));
    source.giveKey(plausible, QStringLiteral("pk"));
    // With no count set on the connection the feed is asked for 3 entries; the next one passes on
    // its own 5.
    source.add("rss", "Feed", QStringLiteral("https://example.com/feed"));
    source.add("rss", "Feed 5", QStringLiteral("https://example.com/five")).feedCount = 5;
    // GitHub can be asked without a key. A missing secret means no token, an empty secret is
    // handed on as it is, and only the blank user name further down stops the request.
    source.add("github", "No secret", QStringLiteral("octo"));
    source.configured.insert(source.list.last().id); // flag set, secret missing
    const auto githubEmpty = source.add("github", "Empty secret", QStringLiteral("cat"));
    source.giveKey(githubEmpty, QString());
    source.add("github", "Blank user", QStringLiteral("  "));
    // Enabled and with a key, yet it leaves no entry in the log.
    const auto openai = source.add("openai", "AI");
    source.giveKey(openai, QStringLiteral("ok"));
    // Its input is complete, so the switch alone keeps it out.
    source.add("hackernews", "Off", QStringLiteral("pg")).enabled = false;
    source.add("bluesky", "Unready", QStringLiteral("me.bsky.social"));
    source.notReady.insert(source.list.last().id);
    const auto vercel = source.add("vercel", "Deploys");
    source.giveKey(vercel, QStringLiteral("vt"));
    const auto ahrefs = source.add("ahrefs", "DR", QStringLiteral("example.com"));
    source.giveKey(ahrefs, QStringLiteral("ak"));
    // The opposite of a blank input: the extra is there but the key is not, so nothing is asked.
    source.add("trustmrr", "No key", QStringLiteral("slug"));

    fetcher->fetchIntegrations();

    EXPECT_EQ(services.calls,
        (QStringList {"stripe sk_1", "github octo token=none", "github cat token=''", "dodo dk brand=''", "reddit spez",
            "coingecko bitcoin", "coingecko ethereum", "rss https://example.com/feed 3",
            "rss https://example.com/five 5", "vercel vt", "ahrefs ak example.com"}));

    ASSERT_EQ(state.stripeStats().size(), 1);
    EXPECT_EQ(state.stripeStats()[0].connectionId, stripe.id);
    EXPECT_EQ(state.stripeStats()[0].label, QStringLiteral("Shop"));
    ASSERT_EQ(state.revenueStats().size(), 1);
    EXPECT_EQ(state.revenueStats()[0].id, dodo.id) << "the provider's own id is replaced";
    EXPECT_EQ(state.revenueStats()[0].label, QStringLiteral("Dodo"));
    EXPECT_TRUE(state.analyticsStats().isEmpty());
    EXPECT_EQ(simpleHeadlines(),
        (QStringList {"reddit:spez", "coingecko:bitcoin", "coingecko:ethereum", "rss:https://example.com/feed",
            "rss:https://example.com/five", "vercel:vt", "ahrefs:example.com"}));
    // Each result takes its id and label from the connection, not from the service, so the state
    // can be matched with the user's list.
    EXPECT_EQ(state.simpleStats()[0].id, source.list[0].id);
    EXPECT_EQ(state.simpleStats()[0].label, QStringLiteral("R"));
    ASSERT_EQ(state.githubStats().size(), 2);
    EXPECT_EQ(state.githubStats()[1].connectionId, githubEmpty.id);
}

// The layout text is matched exactly, upper and lower case included: "m6" selects m6, while "M6"
// and an empty text both fall back to y1.
TEST_F(IntegrationFetcherTest, GitHubContributionsFollowTheLayoutText)
{
    struct Case {
        const char* layout;
        ContributionLayout expected;
    };
    const Case cases[] = {{"m6", ContributionLayout::m6}, {"", ContributionLayout::y1}, {"M6", ContributionLayout::y1},
        {"y4", ContributionLayout::y4}};
    for (const Case& c : cases) {
        // The reference is used only until the next round of the loop, before another add() can
        // move the list.
        auto& connection = source.add("github", "G", QStringLiteral("octo"));
        connection.showContributionGraph = true;
        connection.showStats = false;
        connection.contributionLayout = QString::fromLatin1(c.layout);
    }
    // Keeps the default switches, to show what happens without the graph flag: a fifth user
    // request, but no fifth contributions request.
    source.add("github", "Plain", QStringLiteral("plain"));
    fetcher->fetchIntegrations();

    const auto stats = state.githubStats();
    ASSERT_EQ(stats.size(), 5);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(stats[i].contributionLayout, cases[i].expected) << cases[i].layout;
        ASSERT_TRUE(stats[i].contributions);
        EXPECT_EQ(stats[i].contributions->grandTotal, 99);
        // The fake service answers showStats = true, so false can only come from the connection's
        // own setting.
        EXPECT_FALSE(stats[i].showStats);
    }
    EXPECT_FALSE(stats[4].contributions) << "without the flag nothing is fetched";
    EXPECT_TRUE(stats[4].showStats);
    EXPECT_EQ(services.calls.filter(QStringLiteral("contributions")).size(), 4);
}

TEST_F(IntegrationFetcherTest, AnOlderPassNeverOverwritesANewerOne)
{
    source.add("coingecko", "A", QStringLiteral("bitcoin"));
    services.hold = true;
    fetcher->fetchIntegrations(); // pass 1: bitcoin
    source.list[0].extra = QStringLiteral("ethereum");
    fetcher->fetchIntegrations(); // pass 2: ethereum
    // One answer for each pass: index 0 belongs to pass 1 and index 1 to pass 2.
    ASSERT_EQ(services.held.size(), 2);

    services.release(1); // pass 2 first
    EXPECT_EQ(simpleHeadlines(), QStringList {"coingecko:ethereum"});
    // The late answer still reaches the fetcher, which has to drop it because a newer pass has
    // already written its results.
    services.release(0); // pass 1 late
    EXPECT_EQ(simpleHeadlines(), QStringList {"coingecko:ethereum"});
}

TEST_F(IntegrationFetcherTest, AnOlderPassNeverRevivesARemovedConnection)
{
    source.add("coingecko", "Gone", QStringLiteral("dogecoin"));
    source.add("coingecko", "Kept", QStringLiteral("bitcoin"));
    // Simple providers are asked one at a time, the next only after the previous answer. Each pass
    // therefore holds a single answer here, and pass 1 asks for bitcoin only once dogecoin has
    // been released.
    services.hold = true;
    fetcher->fetchIntegrations(); // pass 1: both
    source.list.removeFirst();
    fetcher->fetchIntegrations(); // pass 2: only Kept

    // Held now: pass 1 dogecoin, pass 2 bitcoin. Answering in order lets pass
    // 2 finish first and pass 1 (still holding "Gone") last.
    while (!services.held.isEmpty())
        services.release(0);
    const auto labels = [&] {
        QStringList names;
        for (const auto& s : state.simpleStats())
            names << s.label;
        return names;
    }();
    // Pass 1 ends with results for both connections, but pass 2 has finished by then and its list
    // stands.
    EXPECT_EQ(labels, QStringList {"Kept"});
}

// Here the older pass ends first and may still write, since nothing newer has been stored. What it
// writes is limited to the connections that exist at that time, so one removed while it was
// running does not appear again.
TEST_F(IntegrationFetcherTest, AnOlderPassFinishingFirstLeavesOutRemovedConnections)
{
    source.add("coingecko", "Gone", QStringLiteral("dogecoin"));
    source.add("coingecko", "Kept", QStringLiteral("bitcoin"));
    services.hold = true;
    fetcher->fetchIntegrations(); // pass 1
    source.list.removeFirst();
    fetcher->fetchIntegrations(); // pass 2 (held: pass1 dogecoin, pass2 bitcoin)

    services.release(0); // pass 1 dogecoin -> asks pass 1 bitcoin
    // After the first release the queue is pass 2 bitcoin, then pass 1 bitcoin, so index 1 is the
    // last answer of pass 1.
    services.release(1); // pass 1 bitcoin: pass 1 finishes before pass 2
    EXPECT_EQ(state.simpleStats().size(), 1) << "the removed connection is not written back";
    EXPECT_EQ(state.simpleStats()[0].label, QStringLiteral("Kept"));
    services.release(0); // pass 2
    EXPECT_EQ(state.simpleStats().size(), 1);
}

// Either the switch or a placed widget is enough to have the quote fetched; with both off the
// stored quote is cleared.
TEST_F(IntegrationFetcherTest, QuoteFollowsTheSwitchAndTheWidget)
{
    fetcher->fetchIntegrations();
    EXPECT_FALSE(state.quote());

    quoteWidgetPlaced = true;
    fetcher->fetchIntegrations();
    ASSERT_TRUE(state.quote());
    EXPECT_EQ(state.quote()->text, QStringLiteral("Q"));

    // A slow quote of an older pass does not come back after the switch-off.
    services.hold = true;
    // This pass leaves its quote request unanswered. The next one no longer wants a quote and
    // clears the state at once, without waiting for that answer.
    fetcher->fetchIntegrations();
    quoteWidgetPlaced = false;
    fetcher->fetchIntegrations();
    EXPECT_FALSE(state.quote());
    while (!services.held.isEmpty())
        services.release(0);
    EXPECT_FALSE(state.quote());

    services.hold = false;
    source.quote = true;
    fetcher->fetchIntegrations();
    EXPECT_TRUE(state.quote());
}

TEST_F(IntegrationFetcherTest, CustomEndpointsAreAllFetchedInOrder)
{
    CustomAPIConfig first;
    first.name = QStringLiteral("First");
    CustomAPIConfig second;
    second.name = QStringLiteral("Second");
    source.endpoints = {first, second};
    fetcher->fetchIntegrations();
    ASSERT_EQ(state.customResults().size(), 2);
    EXPECT_EQ(state.customResults()[0].id, first.id);
    EXPECT_EQ(state.customResults()[1].name, QStringLiteral("Second"));

    // A pass with no endpoints makes no request, so the old results have to be cleared by the pass
    // itself and not by an answer.
    source.endpoints.clear();
    fetcher->fetchIntegrations();
    EXPECT_TRUE(state.customResults().isEmpty());
}

TEST_F(IntegrationFetcherTest, NothingIsWrittenOnceTheFetcherIsGone)
{
    const auto stripe = source.add("stripe", "Shop");
    source.giveKey(stripe, QStringLiteral("sk"));
    services.hold = true;
    fetcher->fetchIntegrations();
    const auto before = state.stripeStats();
    // The services still hold a reply made by the fetcher. Running it after this point must
    // neither touch the destroyed object nor write to the state.
    fetcher.reset();
    while (!services.held.isEmpty())
        services.release(0);
    EXPECT_EQ(state.stripeStats().size(), before.size());
}

// One saved change brings several change notices (the connection written
// twice, its ready flag, its key stored later): each service is asked once,
// and again only when what a pass asks for has changed.
TEST_F(IntegrationFetcherTest, ChangeNoticesRefetchOnlyWhatAPassWouldAskDifferently)
{
    source.quote = true;
    source.add("hackernews", "HN", QStringLiteral("pg"));
    const IntegrationConnection stripe = source.add("stripe", "Shop");
    source.giveKey(stripe, QStringLiteral("sk_1"));
    fetcher->fetchIntegrations();
    // This full pass is what the first comparison below is made with. The order again follows the
    // groups and not the list: hackernews was added first, and the quote comes last.
    EXPECT_EQ(services.calls, (QStringList {"stripe sk_1", "hackernews pg", "quote"}));

    struct Case {
        const char* change;
        std::function<void()> apply;
        bool refetches;
    };
    // The cases share one state and build on each other, so their order matters: "the same name
    // again" means something only after the rename, and "that account ready" needs the account
    // added just before it. That account never gets a key, so its readiness alone causes the
    // refetch.
    const Case cases[] = {
        {"nothing", [] {}, false},
        {"a new name", [&] { source.list[0].name = QStringLiteral("Hacker News"); }, true},
        {"the same name again", [] {}, false},
        {"another key", [&] { source.giveKey(stripe, QStringLiteral("sk_2")); }, true},
        {"an account not yet ready", [&] { source.notReady.insert(source.add("vercel", "V").id); }, false},
        {"that account ready", [&] { source.notReady.clear(); }, true},
        {"a switched-off account edited",
            [&] {
                // Switching the account off takes it out of what a pass asks, which is a change.
                // The next case renames it while it is off, and that no longer counts.
                source.list[0].enabled = false;
                source.list[0].name = QStringLiteral("Off");
            },
            true},
        {"the switched-off account edited again", [&] { source.list[0].name = QStringLiteral("Off again"); }, false},
        {"a custom endpoint", [&] { source.endpoints.append(CustomAPIConfig {}); }, true},
        {"the quote switched off", [&] { source.quote = false; }, true},
    };
    for (const Case& c : cases) {
        services.calls.clear();
        c.apply();
        // The return value and the log have to agree. A refetch is a full pass, so the log has
        // entries even when the change only takes a request away: with the quote switched off,
        // stripe is still asked.
        EXPECT_EQ(fetcher->fetchIfChanged(), c.refetches) << c.change;
        EXPECT_EQ(!services.calls.isEmpty(), c.refetches) << c.change << ": " << qPrintable(services.calls.join(", "));
    }
    // The timer's pass asks everything again.
    services.calls.clear();
    // Nothing has changed since the last case, so fetchIfChanged() would return false here;
    // fetchIntegrations() makes no such comparison.
    fetcher->fetchIntegrations();
    EXPECT_FALSE(services.calls.isEmpty());
}

TEST_F(IntegrationFetcherTest, AQuoteWidgetJustPlacedIsFetchedAloneOnce)
{
    source.add("hackernews", "HN", QStringLiteral("pg"));
    fetcher->quoteWantedChanged();
    EXPECT_TRUE(services.calls.isEmpty()) << "the first pass decides";
    fetcher->fetchIntegrations();
    services.calls.clear();

    quoteWidgetPlaced = true;
    // The first call finds the quote newly wanted and asks for it alone, leaving hackernews out.
    // The second finds it already asked for and does nothing.
    fetcher->quoteWantedChanged();
    fetcher->quoteWantedChanged(); // another settings change
    EXPECT_EQ(services.calls, QStringList {"quote"});
    ASSERT_TRUE(state.quote());
    // The quote fetched alone is added to what the fetcher remembers as asked. Otherwise the next
    // change notice would see the widget as new and run a whole pass.
    EXPECT_FALSE(fetcher->fetchIfChanged()) << "the pass after it has nothing new to ask";

    quoteWidgetPlaced = false;
    // Clears the quote at once, without waiting for the next pass.
    fetcher->quoteWantedChanged();
    EXPECT_FALSE(state.quote());
}

TEST_F(IntegrationFetcherTest, RemembersWhenEachAccountLastWorked)
{
    const QUuid hn = source.add("hackernews", "HN", QStringLiteral("pg")).id;
    const QUuid reddit = source.add("reddit", "R", QStringLiteral("spez")).id;
    services.simpleError = QStringLiteral("HTTP 500");
    fetcher->fetchIntegrations();
    EXPECT_FALSE(fetcher->lastWorked(hn)) << "never worked";

    // A fixed time, so equality shows that the fetcher keeps the update time from the answer and
    // not the time at which the pass ran.
    const QDateTime morning(QDate(2026, 3, 4), QTime(9, 5));
    services.simpleError.reset();
    services.simpleUpdated = morning;
    fetcher->fetchIntegrations();
    EXPECT_EQ(fetcher->lastWorked(hn), morning);

    // A later failure keeps the time of the last success.
    services.simpleError = QStringLiteral("HTTP 401");
    fetcher->fetchIntegrations();
    EXPECT_EQ(fetcher->lastWorked(hn), morning);
    EXPECT_EQ(fetcher->lastWorked(reddit), morning);
    // The failure itself is still shown in the state; only the remembered time outlives it.
    EXPECT_EQ(state.simpleStats().value(0).error, QStringLiteral("HTTP 401"));
}
