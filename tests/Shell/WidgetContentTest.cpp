/*
 * Asks the assembled program's content tests whether widget kinds have something to show. Each
 * test fills a model or preferences of its own and passes them, with the registered tests, to the
 * layout catalogue, so the program's own state plays no part. The same helpers build good, failed
 * and provider-bound entries throughout, all dated from one fixed time. Some tests go one step
 * further and read the ordered desktop list, where placement counts as well as content.
 */
#include "AssembledProgram.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetLayoutCatalog.h"
#include "support/LogCapture.h"
#include "support/WaitingWidgets.h"
#include "support/WidgetKindPrinters.h"

#include <QTimeZone>
#include <functional>
#include <gtest/gtest.h>

// Whether each widget kind has something to show, as the running program
// decides it: through the content tests its modules register with their
// views.

namespace {

using Kinds = std::vector<WidgetKind>;

// The fixed present that entries and countdowns are dated from, so the results do not depend on
// when the tests run.
const QDateTime kNow(QDate(2025, 5, 15), QTime(15, 0), QTimeZone::systemTimeZone());

// The kinds that must have content even with an empty model; kDataKinds below holds those that
// must not.
const Kinds& kAlwaysShown = waitingWidgetKinds();

// The kinds fed by the simple providers, each matched by its raw value.
const Kinds kSimpleProviderKinds = {WidgetKind::trustmrr, WidgetKind::ahrefs, WidgetKind::coingecko,
    WidgetKind::hackernews, WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky, WidgetKind::currency,
    WidgetKind::gumroad, WidgetKind::polar, WidgetKind::vercel, WidgetKind::netlify, WidgetKind::rss};

// The kinds that wait for data in the model or the preferences.
const Kinds kDataKinds = {WidgetKind::revenue, WidgetKind::github, WidgetKind::githubGraph, WidgetKind::customAPIs,
    WidgetKind::chartmogul, WidgetKind::lemonsqueezy, WidgetKind::dodo, WidgetKind::openai, WidgetKind::claude,
    WidgetKind::analytics, WidgetKind::trustmrr, WidgetKind::ahrefs, WidgetKind::coingecko, WidgetKind::hackernews,
    WidgetKind::reddit, WidgetKind::producthunt, WidgetKind::bluesky, WidgetKind::currency, WidgetKind::gumroad,
    WidgetKind::polar, WidgetKind::vercel, WidgetKind::netlify, WidgetKind::rss, WidgetKind::reminders,
    WidgetKind::countdowns, WidgetKind::devices, WidgetKind::onThisDay, WidgetKind::nasa, WidgetKind::iss};

// Also the text an entry's provider field must hold for the entry to belong to the kind.
QString raw(WidgetKind kind)
{
    return WidgetKinds::rawValue(kind);
}

// A good result: updated a minute before kNow and without an error. The entry is taken by value,
// so fields set by the caller stay and its own object is untouched.
template <typename Entry> Entry fresh(Entry entry)
{
    entry.updated = kNow.addSecs(-60);
    return entry;
}

// Has the same update time as fresh(), so where the two give different answers, the error alone is
// the reason.
template <typename Entry> Entry failed(Entry entry)
{
    entry.updated = kNow.addSecs(-60);
    entry.error = QStringLiteral("HTTP 500");
    return entry;
}

// Leaves the update time unset, so the entry counts as a result only after passing through fresh()
// or failed().
template <typename Entry> Entry forProvider(WidgetKind kind)
{
    Entry entry;
    entry.provider = raw(kind);
    return entry;
}

// A count of 0 gives a result that arrived with nothing in it, which is a different case from one
// with an error.
CustomAPIResult customResult(int valueCount, std::optional<QString> error = std::nullopt)
{
    CustomAPIResult result;
    result.name = QStringLiteral("Signups");
    for (int i = 0; i < valueCount; ++i)
        result.values.append(CustomAPIValue {QUuid::createUuid(), QStringLiteral("Total"), QStringLiteral("42")});
    result.error = error;
    return result;
}

// The graph is present but empty, and there is no update time: its mere presence is what the graph
// widget goes by.
GitHubStats githubWithGraph()
{
    GitHubStats stats;
    stats.contributions = ContributionGraph {};
    return stats;
}

// An invalid date is allowed and stands for a countdown without one.
CountdownEvent countdownAt(const QDateTime& date, CountdownRecurrence recurrence = CountdownRecurrence::none)
{
    return CountdownEvent {QUuid::createUuid(), QStringLiteral("Launch"), date, recurrence};
}

// The program's modules registered as start-up does it, asked about a model
// and preferences of the test's own.
class WidgetContentTest : public ::testing::Test
{
protected:
    const WidgetContentTests& contentTests() const { return m_program.rig.contentTests; }
    // Judges by the fixture's model and preferences. A test with a model of its own has to call
    // the catalogue directly.
    bool hasContent(WidgetKind kind) const
    {
        return WidgetLayoutCatalog::hasContent(kind, m_state, m_prefs, contentTests());
    }

    // Every kind off except the ones given.
    void placeOnly(std::initializer_list<std::pair<WidgetKind, WidgetPlacement>> placements)
    {
        // Clears every kind first, so a placement that is on by default cannot slip into the
        // expected list.
        for (const WidgetKind kind : WidgetKinds::allCases())
            m_prefs.set(kind, WidgetPlacement::off);
        for (const auto& [kind, placement] : placements)
            m_prefs.set(kind, placement);
    }
    // The kinds that are both placed on the desktop and have content, in the order the catalogue
    // gives them.
    Kinds desktop() const
    {
        return WidgetLayoutCatalog::orderedKinds(m_state, m_prefs, WidgetSurface::desktop, contentTests());
    }

    // Used for its registered content tests only; the preferences and the model below are separate
    // objects.
    AssembledProgram m_program;
    Defaults m_defaults {QString()};
    NotificationCenter m_center;
    // Built from the two members above, which therefore have to be declared before it.
    PreferencesStore m_prefs {m_defaults, m_center};
    AppState m_state {kNow};
};

// A kind whose module registers no content test is never shown, whatever its
// data: each module registers one with each view it owns.
TEST_F(WidgetContentTest, EveryKindHasAContentTest)
{
    // Goes through all kinds rather than a list kept here, so a newly added kind is covered
    // without touching the test.
    for (const WidgetKind kind : WidgetKinds::allCases())
        EXPECT_TRUE(contentTests().hasTest(kind)) << raw(kind).toStdString() << " has no content test";
}

TEST_F(WidgetContentTest, WaitingWidgetsHaveContentWithAnEmptyModel)
{
    for (const WidgetKind kind : kAlwaysShown)
        EXPECT_TRUE(hasContent(kind)) << raw(kind).toStdString();
}

TEST_F(WidgetContentTest, EmptyModelLeavesDataWidgetsOut)
{
    // Neither the model nor the preferences have been filled here, so a kind with content would be
    // showing an empty widget.
    for (const WidgetKind kind : kDataKinds)
        EXPECT_FALSE(hasContent(kind)) << raw(kind).toStdString();
}

TEST_F(WidgetContentTest, IntegrationResultsNeedAFreshEntry)
{
    // Each row fills an empty model through setup and names the answer expected for one kind.
    // Neighbouring rows mostly differ in a single property, such as the error, the date or the
    // provider, so a failing row points at the rule that changed.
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
                // One good entry is enough, even with a failed one listed before it: a single
                // broken account does not hide the others.
                s.setStripeStats({failed(StripeStats {}), fresh(StripeStats {})});
            },
            true},
        {"github fresh with stats", WidgetKind::github, [](AppState& s) { s.setGithubStats({fresh(GitHubStats {})}); },
            true},
        {"github stats hidden", WidgetKind::github,
            [](AppState& s) {
                GitHubStats stats = fresh(GitHubStats {});
                // The entry is otherwise good, so the switch alone takes the widget away.
                stats.showStats = false;
                s.setGithubStats({stats});
            },
            false},
        {"github with error", WidgetKind::github, [](AppState& s) { s.setGithubStats({failed(GitHubStats {})}); },
            false},
        {"graph despite error and no date", WidgetKind::githubGraph,
            [](AppState& s) {
                GitHubStats stats = githubWithGraph();
                // Unlike the statistics widget, the graph stays through an error, and here even
                // without an update time.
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
                // The provider is compared with case: this spelling is not the kind's raw value,
                // so the entry belongs to no one.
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
                // The update time alone counts: the summary holds no reminders, yet having been
                // read once is enough to show the widget.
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
        // A new model for each row, so data from an earlier one cannot give a later one content.
        // The preferences are shared, but no setup touches them.
        AppState state(kNow);
        c.setup(state);
        EXPECT_EQ(WidgetLayoutCatalog::hasContent(c.kind, state, m_prefs, contentTests()), c.expected) << c.name;
    }
}

TEST_F(WidgetContentTest, SimpleProvidersMatchTheirOwnKindOnly)
{
    for (const WidgetKind kind : kSimpleProviderKinds) {
        const std::string name = raw(kind).toStdString();
        // Each call replaces the whole list, so the model holds one provider's entry at a time.
        m_state.setSimpleStats({fresh(forProvider<SimpleIntegrationStats>(kind))});
        // Asks all 13 kinds about each of the 13 entries, 169 checks, so a kind that answers to
        // another's provider is found whichever two are mixed up.
        for (const WidgetKind other : kSimpleProviderKinds)
            EXPECT_EQ(hasContent(other), other == kind) << raw(other).toStdString() << " with a result for " << name;

        // Takes the place of the good entry just checked; if that one stayed, the kind would still
        // have content.
        m_state.setSimpleStats({failed(forProvider<SimpleIntegrationStats>(kind))});
        EXPECT_FALSE(hasContent(kind)) << name << " with only an error";
    }
}

// An integration widget leaves while its only result is a failure and comes
// back with the next good result.
TEST_F(WidgetContentTest, IntegrationWidgetReturnsAfterAGoodResult)
{
    // The clock needs no data, so it stays in the list throughout and shows that only the failed
    // kind drops out, not the whole desktop.
    placeOnly({{WidgetKind::coingecko, WidgetPlacement::always}, {WidgetKind::clock, WidgetPlacement::always}});
    m_state.setSimpleStats({failed(forProvider<SimpleIntegrationStats>(WidgetKind::coingecko))});
    EXPECT_EQ(desktop(), (Kinds {WidgetKind::clock}));
    m_state.setSimpleStats({fresh(forProvider<SimpleIntegrationStats>(WidgetKind::coingecko))});
    // The widget returns to its place ahead of the clock, not to the end of the list.
    EXPECT_EQ(desktop(), (Kinds {WidgetKind::coingecko, WidgetKind::clock}));
}

TEST_F(WidgetContentTest, ScreenTimeShowsAfterAMinuteOrARankedApp)
{
    // The limit of 60 seconds is included, as the rows for 59 and 60 show. A ranked app is enough
    // by itself, whatever the active time.
    const struct {
        const char* name;
        double activeSeconds;
        int rankedApps;
        bool expected;
    } cases[] = {
        {"nothing yet", 0, 0, false},
        {"59 s active", 59, 0, false},
        {"60 s active", 60, 0, true},
        {"ranked app, no active time", 0, 1, true},
    };
    for (const auto& c : cases) {
        ActivitySummary activity;
        activity.activeSeconds = c.activeSeconds;
        m_state.setActivity(activity);
        QList<AppUsage> apps;
        for (int i = 0; i < c.rankedApps; ++i)
            apps.append(AppUsage {QStringLiteral("org.example.Editor"), QStringLiteral("Editor"), 30, std::nullopt});
        // Set in every round, even when empty, because the model is kept between rows and would
        // otherwise still hold the previous apps.
        m_state.setRankedApps(apps);
        EXPECT_EQ(hasContent(WidgetKind::screenTime), c.expected) << c.name;
    }
}

TEST_F(WidgetContentTest, CountdownsStayForOneDayAfterTheEvent)
{
    LogCapture log; // a countdown without a date is reported
    // The day of grace is 86400 seconds with the end excluded: 23 hours is 82800 and stays,
    // exactly 86400 is out. For the weekly row, 365 days are 52 weeks and a day, so the last
    // occurrence was a day ago and the next is in six days.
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
        // Replaces the earlier events, so every row is judged on its own list.
        m_prefs.setCountdowns(c.events);
        EXPECT_EQ(hasContent(WidgetKind::countdowns), c.expected) << c.name;
    }
    // The row without a date is the one that has to leave a warning; the capture is created before
    // the loop so as to catch it.
    EXPECT_FALSE(log.warnings().isEmpty());
}

// The grace day is measured from the model's minute clock, not the wall clock.
TEST_F(WidgetContentTest, CountdownsFollowTheModelClock)
{
    // An hour past at first, well within the day of grace.
    m_prefs.setCountdowns({countdownAt(kNow.addSecs(-3600))});
    EXPECT_TRUE(hasContent(WidgetKind::countdowns));
    // Only the model's time moves, by 24 hours. The event is then 25 hours past, 90000 seconds
    // against the 86400 allowed, and the widget goes although the countdown itself is unchanged.
    m_state.setNow(kNow.addSecs(24 * 3600));
    EXPECT_FALSE(hasContent(WidgetKind::countdowns));
}

} // namespace
