#include "Surface/WidgetLayoutCatalog.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "support/AppTestPrinters.h"
#include "support/LogCapture.h"
#include "support/WidgetKindPrinters.h"

#include <QTimeZone>
#include <functional>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using Kinds = std::vector<WidgetKind>;

const QDateTime kNow(QDate(2025, 5, 15), QTime(15, 0), QTimeZone::systemTimeZone());

// The kinds whose widgets show their own empty or waiting state, so they have
// content with an empty model.
const Kinds kAlwaysShown = {WidgetKind::clock, WidgetKind::weather, WidgetKind::meeting, WidgetKind::currentApp,
    WidgetKind::topApp, WidgetKind::appRanking, WidgetKind::rhythm, WidgetKind::desktop, WidgetKind::machine,
    WidgetKind::progress, WidgetKind::sun, WidgetKind::airQuality, WidgetKind::focus, WidgetKind::water,
    WidgetKind::mood, WidgetKind::agenda, WidgetKind::hourly, WidgetKind::worldClocks, WidgetKind::birthdays,
    WidgetKind::stickyNote, WidgetKind::moon};

// The kinds fed by the simple providers, each matched by its raw value.
const Kinds kSimpleProviderKinds = {WidgetKind::trustmrr, WidgetKind::ahrefs, WidgetKind::coingecko,
    WidgetKind::hackernews, WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky, WidgetKind::currency,
    WidgetKind::gumroad, WidgetKind::polar, WidgetKind::vercel, WidgetKind::netlify, WidgetKind::rss};

const Kinds kFeatureOwned = {WidgetKind::quote, WidgetKind::nowPlaying, WidgetKind::timers, WidgetKind::clipboard,
    WidgetKind::fileShelf, WidgetKind::screenTime, WidgetKind::wordOfDay, WidgetKind::memories, WidgetKind::stocks,
    WidgetKind::sports, WidgetKind::storage};

QString raw(WidgetKind kind)
{
    return WidgetKinds::rawValue(kind);
}

template <typename Entry> Entry fresh(Entry entry)
{
    entry.updated = kNow.addSecs(-60);
    return entry;
}

template <typename Entry> Entry failed(Entry entry)
{
    entry.updated = kNow.addSecs(-60);
    entry.error = QStringLiteral("HTTP 500");
    return entry;
}

template <typename Entry> Entry forProvider(WidgetKind kind)
{
    Entry entry;
    entry.provider = raw(kind);
    return entry;
}

CustomAPIResult customResult(int valueCount, std::optional<QString> error = std::nullopt)
{
    CustomAPIResult result;
    result.name = QStringLiteral("Signups");
    for (int i = 0; i < valueCount; ++i)
        result.values.append(CustomAPIValue {QUuid::createUuid(), QStringLiteral("Total"), QStringLiteral("42")});
    result.error = error;
    return result;
}

GitHubStats githubWithGraph()
{
    GitHubStats stats;
    stats.contributions = ContributionGraph {};
    return stats;
}

CountdownEvent countdownAt(const QDateTime& date, CountdownRecurrence recurrence = CountdownRecurrence::none)
{
    return CountdownEvent {QUuid::createUuid(), QStringLiteral("Launch"), date, recurrence};
}

// A real model and a real preferences store over in-memory defaults, with a
// private notification centre and a private table of feature tests.
class WidgetLayoutCatalogTest : public ::testing::Test
{
protected:
    Kinds desktop() const
    {
        return WidgetLayoutCatalog::orderedKinds(m_state, m_prefs, WidgetSurface::desktop, m_featureTests);
    }
    Kinds notch() const
    {
        return WidgetLayoutCatalog::orderedKinds(m_state, m_prefs, WidgetSurface::notch, m_featureTests);
    }
    bool hasContent(WidgetKind kind) const
    {
        return WidgetLayoutCatalog::hasContent(kind, m_state, m_prefs, m_featureTests);
    }

    // Every kind off except the ones given.
    void placeOnly(std::initializer_list<std::pair<WidgetKind, WidgetPlacement>> placements)
    {
        for (const WidgetKind kind : WidgetKinds::allCases())
            m_prefs.set(kind, WidgetPlacement::off);
        for (const auto& [kind, placement] : placements)
            m_prefs.set(kind, placement);
    }

    void placeAll(WidgetPlacement placement)
    {
        for (const WidgetKind kind : WidgetKinds::allCases())
            m_prefs.set(kind, placement);
    }

    // A model in which every kind has something to show.
    void fillEverything()
    {
        m_state.setStripeStats({fresh(StripeStats {})});
        GitHubStats github = fresh(githubWithGraph());
        github.showStats = true;
        m_state.setGithubStats({github});
        m_state.setCustomResults({customResult(1)});
        m_state.setRevenueStats({fresh(forProvider<RevenueStats>(WidgetKind::chartmogul)),
            fresh(forProvider<RevenueStats>(WidgetKind::lemonsqueezy)),
            fresh(forProvider<RevenueStats>(WidgetKind::dodo))});
        m_state.setAiUsage({fresh(forProvider<AIUsageStats>(WidgetKind::openai)),
            fresh(forProvider<AIUsageStats>(WidgetKind::claude))});
        m_state.setAnalyticsStats({fresh(AnalyticsStats {})});
        QList<SimpleIntegrationStats> simple;
        for (const WidgetKind kind : kSimpleProviderKinds)
            simple.append(fresh(forProvider<SimpleIntegrationStats>(kind)));
        m_state.setSimpleStats(simple);
        RemindersSummary reminders;
        reminders.updated = kNow;
        m_state.setReminders(reminders);
        m_prefs.setCountdowns({countdownAt(kNow.addDays(3))});
        m_state.setDeviceBatteries({DeviceBattery {QStringLiteral("Keyboard"), 80}});
        m_state.setOnThisDay(OnThisDayInfo {QStringLiteral("1969"), QStringLiteral("A landing")});
        m_state.setApod(APODInfo {});
        m_state.setIss(ISSInfo {});
        for (const WidgetKind kind : kFeatureOwned)
            m_featureTests.setTest(kind, [](const AppState&, const PreferencesStore&) { return true; });
    }

    Defaults m_defaults {QString()};
    NotificationCenter m_center;
    PreferencesStore m_prefs {m_defaults, m_center};
    AppState m_state {kNow};
    WidgetContentTests m_featureTests;
};

// ---- placement and surfaces ----

TEST_F(WidgetLayoutCatalogTest, EverythingOffGivesEmptySurfaces)
{
    fillEverything();
    placeAll(WidgetPlacement::off);
    EXPECT_THAT(desktop(), IsEmpty());
    EXPECT_THAT(notch(), IsEmpty());
}

TEST_F(WidgetLayoutCatalogTest, EveryKindWithContentFollowsTheRenderOrderOnItsSurface)
{
    fillEverything();
    placeAll(WidgetPlacement::always);
    EXPECT_THAT(desktop(), ElementsAreArray(WidgetKinds::renderOrder()));
    EXPECT_THAT(notch(), IsEmpty());

    placeAll(WidgetPlacement::notch);
    EXPECT_THAT(notch(), ElementsAreArray(WidgetKinds::renderOrder()));
    EXPECT_THAT(desktop(), IsEmpty());
}

// A kind shows on exactly the surface its placement names.
TEST_F(WidgetLayoutCatalogTest, PlacementPicksTheSurface)
{
    const struct {
        WidgetPlacement placement;
        bool onDesktop;
        bool inNotch;
    } cases[] = {
        {WidgetPlacement::off, false, false},
        {WidgetPlacement::always, true, false},
        {WidgetPlacement::notch, false, true},
    };
    for (const WidgetKind kind : kAlwaysShown) {
        for (const auto& c : cases) {
            placeOnly({{kind, c.placement}});
            const std::string label = raw(kind).toStdString() + " placed " + rawValue(c.placement).toStdString();
            EXPECT_EQ(desktop() == Kinds {kind}, c.onDesktop) << label;
            EXPECT_EQ(notch() == Kinds {kind}, c.inNotch) << label;
            EXPECT_EQ(desktop().empty(), !c.onDesktop) << label;
            EXPECT_EQ(notch().empty(), !c.inNotch) << label;
        }
    }
}

TEST_F(WidgetLayoutCatalogTest, FreshInstallWithEmptyModelShowsTheWaitingWidgetsWithClockLast)
{
    EXPECT_THAT(desktop(),
        ElementsAre(WidgetKind::appRanking, WidgetKind::rhythm, WidgetKind::machine, WidgetKind::progress,
            WidgetKind::topApp, WidgetKind::currentApp, WidgetKind::meeting, WidgetKind::sun, WidgetKind::airQuality,
            WidgetKind::weather, WidgetKind::clock));
    EXPECT_THAT(notch(), IsEmpty());
}

TEST_F(WidgetLayoutCatalogTest, SurfacesSplitAMixedPlacement)
{
    placeOnly({{WidgetKind::clock, WidgetPlacement::always}, {WidgetKind::weather, WidgetPlacement::always},
        {WidgetKind::meeting, WidgetPlacement::notch}, {WidgetKind::sun, WidgetPlacement::notch},
        {WidgetKind::topApp, WidgetPlacement::off}, {WidgetKind::devices, WidgetPlacement::always}});
    // devices is placed but has no batteries to show.
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::weather, WidgetKind::clock));
    EXPECT_THAT(notch(), ElementsAre(WidgetKind::meeting, WidgetKind::sun));
}

// ---- has-content ----

TEST_F(WidgetLayoutCatalogTest, WaitingWidgetsHaveContentWithAnEmptyModel)
{
    for (const WidgetKind kind : kAlwaysShown)
        EXPECT_TRUE(hasContent(kind)) << raw(kind).toStdString();
}

TEST_F(WidgetLayoutCatalogTest, EmptyModelLeavesDataWidgetsOut)
{
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        const bool waiting = std::find(kAlwaysShown.begin(), kAlwaysShown.end(), kind) != kAlwaysShown.end();
        // The word list is built in, so the word of the day always has content.
        if (waiting || kind == WidgetKind::wordOfDay)
            continue;
        EXPECT_FALSE(hasContent(kind)) << raw(kind).toStdString();
    }
}

TEST_F(WidgetLayoutCatalogTest, IntegrationResultsNeedAFreshEntry)
{
    const struct {
        const char* name;
        WidgetKind kind;
        std::function<void(AppState&)> setup;
        bool expected;
    } cases[] = {
        {"stripe fresh", WidgetKind::revenue, [](AppState& s) { s.setStripeStats({fresh(StripeStats {})}); }, true},
        {"stripe with error", WidgetKind::revenue, [](AppState& s) { s.setStripeStats({failed(StripeStats {})}); },
            false},
        {"stripe never updated", WidgetKind::revenue, [](AppState& s) { s.setStripeStats({StripeStats {}}); }, false},
        {"stripe one failed one fresh", WidgetKind::revenue,
            [](AppState& s) {
                s.setStripeStats({failed(StripeStats {}), fresh(StripeStats {})});
            },
            true},
        {"github fresh with stats", WidgetKind::github, [](AppState& s) { s.setGithubStats({fresh(GitHubStats {})}); },
            true},
        {"github stats hidden", WidgetKind::github,
            [](AppState& s) {
                GitHubStats stats = fresh(GitHubStats {});
                stats.showStats = false;
                s.setGithubStats({stats});
            },
            false},
        {"github with error", WidgetKind::github, [](AppState& s) { s.setGithubStats({failed(GitHubStats {})}); },
            false},
        {"graph despite error and no date", WidgetKind::githubGraph,
            [](AppState& s) {
                GitHubStats stats = githubWithGraph();
                stats.error = QStringLiteral("rate limited");
                s.setGithubStats({stats});
            },
            true},
        {"fresh stats without graph", WidgetKind::githubGraph,
            [](AppState& s) { s.setGithubStats({fresh(GitHubStats {})}); }, false},
        {"custom with a value", WidgetKind::customAPIs, [](AppState& s) { s.setCustomResults({customResult(1)}); },
            true},
        {"custom without values", WidgetKind::customAPIs, [](AppState& s) { s.setCustomResults({customResult(0)}); },
            false},
        {"custom with values and error", WidgetKind::customAPIs,
            [](AppState& s) { s.setCustomResults({customResult(2, QStringLiteral("Bad JSON"))}); }, false},
        {"chartmogul own entry", WidgetKind::chartmogul,
            [](AppState& s) { s.setRevenueStats({fresh(forProvider<RevenueStats>(WidgetKind::chartmogul))}); }, true},
        {"chartmogul other provider's entry", WidgetKind::chartmogul,
            [](AppState& s) { s.setRevenueStats({fresh(forProvider<RevenueStats>(WidgetKind::dodo))}); }, false},
        {"chartmogul provider in other case", WidgetKind::chartmogul,
            [](AppState& s) {
                RevenueStats stats = fresh(RevenueStats {});
                stats.provider = QStringLiteral("ChartMogul");
                s.setRevenueStats({stats});
            },
            false},
        {"lemonsqueezy failed", WidgetKind::lemonsqueezy,
            [](AppState& s) { s.setRevenueStats({failed(forProvider<RevenueStats>(WidgetKind::lemonsqueezy))}); },
            false},
        {"dodo own entry", WidgetKind::dodo,
            [](AppState& s) { s.setRevenueStats({fresh(forProvider<RevenueStats>(WidgetKind::dodo))}); }, true},
        {"openai own entry", WidgetKind::openai,
            [](AppState& s) { s.setAiUsage({fresh(forProvider<AIUsageStats>(WidgetKind::openai))}); }, true},
        {"claude with openai entry", WidgetKind::claude,
            [](AppState& s) { s.setAiUsage({fresh(forProvider<AIUsageStats>(WidgetKind::openai))}); }, false},
        {"analytics fresh", WidgetKind::analytics, [](AppState& s) { s.setAnalyticsStats({fresh(AnalyticsStats {})}); },
            true},
        {"analytics failed", WidgetKind::analytics,
            [](AppState& s) { s.setAnalyticsStats({failed(AnalyticsStats {})}); }, false},
        {"reminders read once", WidgetKind::reminders,
            [](AppState& s) {
                RemindersSummary reminders;
                reminders.updated = kNow;
                s.setReminders(reminders);
            },
            true},
        {"device batteries", WidgetKind::devices,
            [](AppState& s) {
                s.setDeviceBatteries({DeviceBattery {QStringLiteral("Mouse"), 40}});
            },
            true},
        {"on this day", WidgetKind::onThisDay, [](AppState& s) { s.setOnThisDay(OnThisDayInfo {}); }, true},
        {"picture of the day", WidgetKind::nasa, [](AppState& s) { s.setApod(APODInfo {}); }, true},
        {"space station", WidgetKind::iss, [](AppState& s) { s.setIss(ISSInfo {}); }, true},
    };
    for (const auto& c : cases) {
        AppState state(kNow);
        c.setup(state);
        EXPECT_EQ(WidgetLayoutCatalog::hasContent(c.kind, state, m_prefs, m_featureTests), c.expected) << c.name;
    }
}

TEST_F(WidgetLayoutCatalogTest, SimpleProvidersMatchTheirOwnKindOnly)
{
    for (const WidgetKind kind : kSimpleProviderKinds) {
        const std::string name = raw(kind).toStdString();
        m_state.setSimpleStats({fresh(forProvider<SimpleIntegrationStats>(kind))});
        for (const WidgetKind other : kSimpleProviderKinds)
            EXPECT_EQ(hasContent(other), other == kind) << raw(other).toStdString() << " with a result for " << name;

        m_state.setSimpleStats({failed(forProvider<SimpleIntegrationStats>(kind))});
        EXPECT_FALSE(hasContent(kind)) << name << " with only an error";
    }
}

// An integration widget leaves while its only result is a failure and comes
// back with the next good result.
TEST_F(WidgetLayoutCatalogTest, IntegrationWidgetReturnsAfterAGoodResult)
{
    placeOnly({{WidgetKind::coingecko, WidgetPlacement::always}, {WidgetKind::clock, WidgetPlacement::always}});
    m_state.setSimpleStats({failed(forProvider<SimpleIntegrationStats>(WidgetKind::coingecko))});
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::clock));
    m_state.setSimpleStats({fresh(forProvider<SimpleIntegrationStats>(WidgetKind::coingecko))});
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::coingecko, WidgetKind::clock));
}

TEST_F(WidgetLayoutCatalogTest, CountdownsStayForOneDayAfterTheEvent)
{
    LogCapture log; // a countdown without a date is reported
    const struct {
        const char* name;
        QList<CountdownEvent> events;
        bool expected;
    } cases[] = {
        {"no events", {}, false},
        {"in three days", {countdownAt(kNow.addDays(3))}, true},
        {"23 hours ago", {countdownAt(kNow.addSecs(-23 * 3600))}, true},
        {"exactly a day ago", {countdownAt(kNow.addSecs(-86400))}, false},
        {"25 hours ago", {countdownAt(kNow.addSecs(-25 * 3600))}, false},
        {"a passed and an upcoming one", {countdownAt(kNow.addDays(-30)), countdownAt(kNow.addDays(1))}, true},
        // Its next occurrence is this week, though its own date is long past.
        {"weekly since last year", {countdownAt(kNow.addDays(-365), CountdownRecurrence::weekly)}, true},
        {"no date", {countdownAt(QDateTime())}, false},
    };
    for (const auto& c : cases) {
        m_prefs.setCountdowns(c.events);
        EXPECT_EQ(hasContent(WidgetKind::countdowns), c.expected) << c.name;
    }
    EXPECT_FALSE(log.warnings().isEmpty());
}

// The grace day is measured from the model's minute clock, not the wall clock.
TEST_F(WidgetLayoutCatalogTest, CountdownsFollowTheModelClock)
{
    m_prefs.setCountdowns({countdownAt(kNow.addSecs(-3600))});
    EXPECT_TRUE(hasContent(WidgetKind::countdowns));
    m_state.setNow(kNow.addSecs(24 * 3600));
    EXPECT_FALSE(hasContent(WidgetKind::countdowns));
}

// ---- feature-owned tests ----

TEST_F(WidgetLayoutCatalogTest, FeatureKindsWithoutARegisteredTestUseTheirFallback)
{
    m_state.setQuote(QuoteInfo {QStringLiteral("Stay hungry."), QStringLiteral("Someone")});
    for (const WidgetKind kind : kFeatureOwned) {
        if (kind == WidgetKind::wordOfDay || kind == WidgetKind::screenTime)
            continue;
        EXPECT_FALSE(hasContent(kind)) << raw(kind).toStdString();
    }
    EXPECT_TRUE(hasContent(WidgetKind::wordOfDay));

    const struct {
        const char* name;
        double activeSeconds;
        int rankedApps;
        bool expected;
    } screenTime[] = {
        {"nothing yet", 0, 0, false},
        {"59 s active", 59, 0, false},
        {"60 s active", 60, 0, true},
        {"ranked app, no active time", 0, 1, true},
    };
    for (const auto& c : screenTime) {
        ActivitySummary activity;
        activity.activeSeconds = c.activeSeconds;
        m_state.setActivity(activity);
        QList<AppUsage> apps;
        for (int i = 0; i < c.rankedApps; ++i)
            apps.append(AppUsage {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 30, std::nullopt});
        m_state.setRankedApps(apps);
        EXPECT_EQ(hasContent(WidgetKind::screenTime), c.expected) << c.name;
    }
}

TEST_F(WidgetLayoutCatalogTest, RegisteredTestDecidesAndSeesTheCallersStores)
{
    // Like the quick timers: content while timers run, else only in the notch.
    bool timersRunning = false;
    ASSERT_TRUE(m_featureTests.setTest(WidgetKind::timers, [&](const AppState&, const PreferencesStore& prefs) {
        return timersRunning || prefs.placement(WidgetKind::timers) == WidgetPlacement::notch;
    }));
    EXPECT_TRUE(m_featureTests.hasTest(WidgetKind::timers));

    placeOnly({{WidgetKind::timers, WidgetPlacement::notch}});
    EXPECT_THAT(notch(), ElementsAre(WidgetKind::timers));
    placeOnly({{WidgetKind::timers, WidgetPlacement::always}});
    EXPECT_THAT(desktop(), IsEmpty());
    timersRunning = true;
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::timers));

    // An empty test removes the entry and the fallback applies again.
    ASSERT_TRUE(m_featureTests.setTest(WidgetKind::timers, {}));
    EXPECT_FALSE(m_featureTests.hasTest(WidgetKind::timers));
    EXPECT_THAT(desktop(), IsEmpty());
}

TEST_F(WidgetLayoutCatalogTest, RegisteredTestOverridesTheFallback)
{
    ASSERT_TRUE(
        m_featureTests.setTest(WidgetKind::wordOfDay, [](const AppState&, const PreferencesStore&) { return false; }));
    EXPECT_FALSE(hasContent(WidgetKind::wordOfDay));
    m_featureTests.removeTest(WidgetKind::wordOfDay);
    EXPECT_TRUE(hasContent(WidgetKind::wordOfDay));
}

// The rules the catalogue owns cannot be replaced from outside.
TEST_F(WidgetLayoutCatalogTest, OnlyFeatureKindsTakeATest)
{
    for (const WidgetKind kind : WidgetKinds::allCases()) {
        const bool owned = std::find(kFeatureOwned.begin(), kFeatureOwned.end(), kind) != kFeatureOwned.end();
        EXPECT_EQ(WidgetContentTests::isFeatureOwned(kind), owned) << raw(kind).toStdString();
    }
    EXPECT_FALSE(
        m_featureTests.setTest(WidgetKind::clock, [](const AppState&, const PreferencesStore&) { return false; }));
    EXPECT_FALSE(
        m_featureTests.setTest(WidgetKind::revenue, [](const AppState&, const PreferencesStore&) { return true; }));
    EXPECT_FALSE(m_featureTests.hasTest(WidgetKind::clock));
    EXPECT_TRUE(hasContent(WidgetKind::clock));
    EXPECT_FALSE(hasContent(WidgetKind::revenue));
}

// ---- custom order ----

TEST_F(WidgetLayoutCatalogTest, ManualModeAppliesTheCustomOrder)
{
    const struct {
        const char* name;
        WidgetLayoutMode mode;
        QStringList order;
        Kinds expected;
    } cases[] = {
        {"automatic ignores the order", WidgetLayoutMode::automatic, {"clock", "weather"},
            {WidgetKind::meeting, WidgetKind::sun, WidgetKind::weather, WidgetKind::clock}},
        {"manual with empty order", WidgetLayoutMode::manual, {},
            {WidgetKind::meeting, WidgetKind::sun, WidgetKind::weather, WidgetKind::clock}},
        {"named kinds first", WidgetLayoutMode::manual, {"clock", "weather"},
            {WidgetKind::clock, WidgetKind::weather, WidgetKind::meeting, WidgetKind::sun}},
        {"repeated name counts at its first place", WidgetLayoutMode::manual, {"sun", "clock", "sun"},
            {WidgetKind::sun, WidgetKind::clock, WidgetKind::meeting, WidgetKind::weather}},
        {"unknown and wrong-case names ignored", WidgetLayoutMode::manual, {"bogus", "Clock", "", "weather"},
            {WidgetKind::weather, WidgetKind::meeting, WidgetKind::sun, WidgetKind::clock}},
        {"only unplaced kinds named", WidgetLayoutMode::manual, {"stocks", "nasa", "topApp"},
            {WidgetKind::meeting, WidgetKind::sun, WidgetKind::weather, WidgetKind::clock}},
        {"every placed kind named", WidgetLayoutMode::manual, {"weather", "clock", "sun", "meeting"},
            {WidgetKind::weather, WidgetKind::clock, WidgetKind::sun, WidgetKind::meeting}},
    };
    placeOnly({{WidgetKind::clock, WidgetPlacement::always}, {WidgetKind::weather, WidgetPlacement::always},
        {WidgetKind::meeting, WidgetPlacement::always}, {WidgetKind::sun, WidgetPlacement::always}});
    for (const auto& c : cases) {
        m_prefs.setLayoutMode(c.mode);
        m_prefs.setCustomOrder(c.order);
        EXPECT_THAT(desktop(), ElementsAreArray(c.expected)) << c.name;
    }
}

TEST_F(WidgetLayoutCatalogTest, CustomOrderAppliesToTheNotchToo)
{
    placeOnly({{WidgetKind::meeting, WidgetPlacement::notch}, {WidgetKind::sun, WidgetPlacement::notch},
        {WidgetKind::clock, WidgetPlacement::always}});
    m_prefs.setLayoutMode(WidgetLayoutMode::manual);
    m_prefs.setCustomOrder({"sun", "clock"});
    EXPECT_THAT(notch(), ElementsAre(WidgetKind::sun, WidgetKind::meeting));
    EXPECT_THAT(desktop(), ElementsAre(WidgetKind::clock));
}

// Kinds the order does not name fall back to render order whatever order
// they arrive in.
TEST(WidgetLayoutCatalogOrder, ApplyingCustomOrderSortsUnnamedKindsByRenderOrder)
{
    const Kinds shuffled = {WidgetKind::clock, WidgetKind::memories, WidgetKind::weather, WidgetKind::revenue};
    EXPECT_THAT(WidgetLayoutCatalog::applyingCustomOrder(shuffled, {}),
        ElementsAre(WidgetKind::memories, WidgetKind::revenue, WidgetKind::weather, WidgetKind::clock));
    EXPECT_THAT(WidgetLayoutCatalog::applyingCustomOrder(shuffled, {"weather", "clock"}),
        ElementsAre(WidgetKind::weather, WidgetKind::clock, WidgetKind::memories, WidgetKind::revenue));
    EXPECT_THAT(WidgetLayoutCatalog::applyingCustomOrder({}, {"clock"}), IsEmpty());
}

TEST(WidgetLayoutCatalogOrder, RankPairsOrderPositionWithRenderPosition)
{
    constexpr qint64 unnamed = std::numeric_limits<qint64>::max();
    const struct {
        WidgetKind kind;
        QStringList order;
        std::pair<qint64, qint64> expected;
    } cases[] = {
        {WidgetKind::clock, {}, {unnamed, 60}},
        {WidgetKind::memories, {}, {unnamed, 0}},
        {WidgetKind::clock, {"weather", "clock"}, {1, 60}},
        {WidgetKind::sun, {"sun", "clock", "sun"}, {0, 57}},
        {WidgetKind::weather, {"Weather"}, {unnamed, 59}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WidgetLayoutCatalog::rank(c.kind, c.order), c.expected) << raw(c.kind).toStdString();
}

} // namespace
