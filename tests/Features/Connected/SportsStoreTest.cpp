/*
 * Runs the sports store and its options panel against a fixture HTTP server and a virtual clock,
 * checking what they fetch, keep and drop and how often they poll. A typical test registers
 * answers for the team record and the schedule, picks a team, waits until the store is idle and
 * reads its snapshot. Answers have to be registered before the call that fetches them. Later
 * refreshes come from advancing the clock and calling tick(), while delayed answers and waits take
 * real time.
 */
#include "Features/Connected/SportsStore.h"
#include "ConnectedFixtures.h"
#include "Features/Connected/SportsFeed.h"
#include "Features/Connected/SportsOptions.h"
#include "Features/Connected/TeamLogoCache.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/PreferencesStore.h"
#include "support/FakeAnalyticsClient.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <gtest/gtest.h>

using namespace ConnectedFixtures;
using namespace std::chrono_literals;

namespace {

// Wraps the teams in the nesting the service uses: sports, leagues, teams, and a "team" key around
// each entry. The entries are not checked, so a test can slip in one without an id.
QJsonObject teamsAnswer(const QList<QJsonObject>& teams)
{
    QJsonArray entries;
    for (const QJsonObject& t : teams)
        entries.append(QJsonObject {{"team", t}});
    const QJsonObject league {{"teams", entries}};
    const QJsonObject sport {{"leagues", QJsonArray {league}}};
    return QJsonObject {{"sports", QJsonArray {sport}}};
}

// The rig's clock starts here, and the tests place their games relative to it, so the distance
// from now to a game is known exactly.
const QDateTime kMatchDayNoon(QDate(2026, 3, 4), QTime(12, 0), Qt::UTC);
// The path is made of the fallback league's id and kArsenal's id, so choosing those two makes the
// store ask for this record and the schedule below.
const QString kTeamPath = "/apis/site/v2/sports/soccer/eng.1/teams/359";
const QString kSchedulePath = "/apis/site/v2/sports/soccer/eng.1/teams/359/schedule";

const SportsTeam kArsenal {"359", "Arsenal", "Arsenal", "ARS", {}};

// Qt::ISODate writes seconds without fractions and ends a UTC time with Z, a form that parseDate
// accepts. Milliseconds would make it refuse the date.
QString iso(const QDateTime& date)
{
    return date.toUTC().toString(Qt::ISODate);
}

// Holds a store together with what it is built from. Members are created from top to bottom and
// destroyed in reverse, so the order matters: preferences need the defaults and the center,
// analytics needs the client, clock and wake notifier, and the store has to go first at the end.
struct SportsRig {
    HttpFixtureServer server;
    ServiceEndpoints endpoints;
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    VirtualClock clock {kMatchDayNoon};
    FakeAnalyticsClient analyticsClient;
    WakeNotifier wake;
    Analytics analytics {defaults, analyticsClient, clock, wake};
    SportsFeed feed {endpoints};
    // A pointer, so that the store can be made in the constructor body, after the endpoints and
    // the widget preference are set.
    std::unique_ptr<SportsStore> store;

    SportsRig()
    {
        pointAt(endpoints, server.baseUrl());
        prefs.set(WidgetKind::sports, WidgetPlacement::always);
        // The one virtual clock fills two of the store's parameters, so advancing it moves both
        // together.
        store = std::make_unique<SportsStore>(defaults, center, prefs, clock, clock, feed, analytics);
    }

    // Sets both answers that a full refresh asks for. Calling it again replaces the earlier
    // answers on these paths, which is how a test changes the service's mind midway.
    void answerRecordAndSchedule(const QJsonObject& record, const QJsonObject& schedule)
    {
        server.on("GET", kTeamPath, HttpFixtureServer::json(compact(record)));
        server.on("GET", kSchedulePath, HttpFixtureServer::json(compact(schedule)));
    }

    // Ends at once if nothing is in flight, so it relies on choose() and tick() having started
    // their requests before they return. A timeout marks the test as failed but lets it go on.
    void waitIdle()
    {
        EXPECT_TRUE(waitUntil([&] { return !store->isInFlight(); }));
    }
};

// The record carries its coming games in nextEvent, apart from the schedule's events, so a test
// can give the two sources different games.
QJsonObject teamRecord(const QJsonArray& nextEvents, const QString& standing = "2nd in Premier League")
{
    QJsonObject t = team("359", "Arsenal", "ARS");
    t["standingSummary"] = standing;
    t["nextEvent"] = nextEvents;
    return QJsonObject {{"team", t}};
}

// A 2-1 home win with both scores present, without which the game could not become the last
// result.
QJsonObject finishedGame(const QDateTime& date)
{
    return event("100", iso(date), "post", competitor(team("359", "Arsenal", "ARS"), "home", "2", true),
        competitor(team("363", "Chelsea", "CHE"), "away", "1", false), "FT");
}

// Another id tells the record's game from the schedule's; another state turns the same game live.
// No scores are given.
QJsonObject comingGame(const QDateTime& date, const QString& id = "200", const QString& state = "pre")
{
    return event(id, iso(date), state, competitor(team("364", "Liverpool", "LIV"), "home"),
        competitor(team("359", "Arsenal", "ARS"), "away"));
}

} // namespace

TEST(SportsStore, AFullRefreshFindsTheStandingTheLastResultAndTheNextGame)
{
    SportsRig rig;
    // The coming game has the same date in both sources but the id 200 in the record and 201 in
    // the schedule, so the id shows which source won the tie.
    rig.answerRecordAndSchedule(teamRecord({comingGame(kMatchDayNoon.addDays(3))}),
        QJsonObject {{"events",
            QJsonArray {finishedGame(kMatchDayNoon.addDays(-4)), comingGame(kMatchDayNoon.addDays(3), "201")}}});
    rig.store->choose(kArsenal, SportsLeague::fallback());
    rig.waitIdle();
    const auto snapshot = rig.store->snapshot();
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->teamID, "359");
    EXPECT_EQ(snapshot->standing, "2nd in Premier League");
    EXPECT_EQ(snapshot->last->id, "100");
    EXPECT_EQ(snapshot->next->id, "200") << "the record's game before the schedule's";
    EXPECT_TRUE(rig.store->hasContent());
    // Checks the stored bytes too, so the refresh must have written the cache and not just updated
    // the store in memory.
    EXPECT_EQ(SportsSnapshot::decode(*rig.defaults.dataValue(SportsStore::cacheKey)), snapshot);
    EXPECT_EQ(rig.analyticsClient.events.size(), 0) << "analytics is not started in this rig";
}

// The favourite and its snapshot as users' files hold them (each its own
// encoded data): the next run reads both back, and clearing the favourite
// takes both away.
TEST(SportsStore, KeepsTheFavouriteForTheNextRunUntilItIsCleared)
{
    SportsRig rig;
    rig.answerRecordAndSchedule(teamRecord({comingGame(kMatchDayNoon.addDays(3))}),
        QJsonObject {{"events", QJsonArray {finishedGame(kMatchDayNoon.addDays(-4))}}});
    rig.store->choose(kArsenal, SportsLeague::fallback());
    rig.waitIdle();
    const auto favourite = rig.defaults.dataValue(SportsStore::favouriteKey);
    ASSERT_TRUE(favourite);
    EXPECT_EQ(SportsFavourite::decode(*favourite), (SportsFavourite {SportsLeague::fallback().id(), kArsenal}));

    // A second store over the same defaults plays the next run. There is no wait, because the
    // constructor itself has to read both values back.
    SportsStore nextRun(rig.defaults, rig.center, rig.prefs, rig.clock, rig.clock, rig.feed, rig.analytics);
    EXPECT_EQ(nextRun.favourite(), rig.store->favourite());
    ASSERT_TRUE(nextRun.snapshot());
    EXPECT_EQ(nextRun.snapshot(), rig.store->snapshot());

    rig.store->clear();
    EXPECT_FALSE(rig.defaults.contains(SportsStore::favouriteKey));
    EXPECT_FALSE(rig.defaults.contains(SportsStore::cacheKey));
    // A store built after clear() shows that the favourite is gone from the defaults and not just
    // from the first store's memory.
    EXPECT_FALSE(SportsStore(rig.defaults, rig.center, rig.prefs, rig.clock, rig.clock, rig.feed, rig.analytics)
                     .favourite()
                     .has_value());
}

TEST(SportsStore, ErrorAnswersChangeNothingButTheRefreshTime)
{
    for (const ErrorAnswer& error : errorAnswers()) {
        SCOPED_TRACE(error.name);
        SportsRig rig;
        // A good refresh comes first so that there is a snapshot to lose; the error answers then
        // replace the good ones on the same paths.
        rig.answerRecordAndSchedule(teamRecord({comingGame(kMatchDayNoon.addDays(3))}),
            QJsonObject {{"events", QJsonArray {finishedGame(kMatchDayNoon.addDays(-4))}}});
        rig.store->choose(kArsenal, SportsLeague::fallback());
        rig.waitIdle();
        const auto before = rig.store->snapshot();
        ASSERT_TRUE(before);

        rig.server.on("GET", kTeamPath, error.answer);
        rig.server.on("GET", kSchedulePath, error.answer);
        // Three hours is the 10800 second interval that the polling test below expects for a
        // distant game, so tick() finds a refresh due.
        rig.clock.advance(3h);
        rig.store->tick();
        rig.waitIdle();
        EXPECT_EQ(rig.store->snapshot(), before);
        // The failed refresh is recorded at the advanced time just as a good one would be.
        EXPECT_EQ(rig.store->lastFetch(), rig.clock.now());

        rig.server.on("GET", "/apis/site/v2/sports/soccer/eng.1/teams", error.answer);
        std::optional<QList<SportsTeam>> teams;
        // The callback has to run after a failure too, with an empty list; otherwise whoever waits
        // for the teams would wait for good.
        rig.store->teams(SportsLeague::fallback(), [&](QList<SportsTeam> list) { teams = list; });
        ASSERT_TRUE(waitUntil([&] { return teams.has_value(); }));
        EXPECT_TRUE(teams->isEmpty());

        TeamLogoCache logos(rig.endpoints, QString());
        rig.server.on("GET", "/combiner/i", error.answer);
        const QString logo = rig.server.baseUrl().toString() + "/i/teamlogos/359.png";
        // Counted before load() so that the request cannot be missed. A failed logo gives nothing
        // to wait for, so the rising count shows that the request went out.
        const int requests = rig.server.requestCount();
        logos.load(logo);
        ASSERT_TRUE(waitUntil([&] { return rig.server.requestCount() > requests; }));
        // The condition is never met on purpose: this just keeps events running for 50 ms so that
        // the error answer can arrive before the image is looked at.
        waitUntil([] { return false; }, 50);
        EXPECT_TRUE(logos.image(logo).isNull());
    }
}

TEST(SportsStore, ARefreshThatEndsAfterAnotherTeamWasPickedIsDropped)
{
    SportsRig rig;
    HttpFixtureServer::Answer slow
        = HttpFixtureServer::json(compact(teamRecord({comingGame(kMatchDayNoon.addDays(3))})));
    // The delay keeps Arsenal's refresh open while the second team is chosen.
    slow.delayMs = 300;
    rig.server.on("GET", kTeamPath, slow);
    rig.server.on("GET", kSchedulePath, slow);
    rig.store->choose(kArsenal, SportsLeague::fallback());
    // No answers are set up for team 363, so a snapshot afterwards could only have come from
    // Arsenal's late ones.
    rig.store->choose(SportsTeam {"363", "Chelsea", "Chelsea", "CHE", {}}, SportsLeague::fallback());
    rig.waitIdle();
    EXPECT_FALSE(rig.store->snapshot().has_value()) << "Arsenal's games must not become Chelsea's";
    EXPECT_FALSE(rig.store->hasContent());
}

TEST(SportsStore, PollsByTheDistanceToTheNextGame)
{
    struct Case {
        const char* name;
        std::optional<qint64> nextIn; // seconds; none: no next game
        std::chrono::seconds interval;
    };
    // The first two cases stand on either side of one hour: 59 minutes gives five-minute polling,
    // 61 minutes gives half an hour. Six hours away polls every three hours, the same as having no
    // next game.
    const Case cases[] = {
        {"59 minutes away", 59 * 60, 300s},
        {"61 minutes away", 61 * 60, 1800s},
        {"6 hours away", 6 * 3600, 10800s},
        {"no next game", std::nullopt, 10800s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SportsRig rig;
        QJsonArray next;
        // Without a distance the record names no game, and the schedule holds just a finished one,
        // so neither source can supply a next game.
        if (c.nextIn)
            next.append(comingGame(kMatchDayNoon.addSecs(*c.nextIn)));
        rig.answerRecordAndSchedule(
            teamRecord(next), QJsonObject {{"events", QJsonArray {finishedGame(kMatchDayNoon.addDays(-4))}}});
        rig.store->choose(kArsenal, SportsLeague::fallback());
        rig.waitIdle();
        EXPECT_EQ(rig.store->refreshInterval(), c.interval);
    }
}

TEST(SportsStore, FollowsARunningGameOnTheScoreboardUntilItEnds)
{
    SportsRig rig;
    // Ten minutes past kickoff by the rig's clock, while the record still calls the game "pre".
    const QDateTime kickoff = kMatchDayNoon.addSecs(-600);
    rig.answerRecordAndSchedule(teamRecord({comingGame(kickoff)}), QJsonObject {{"events", QJsonArray {}}});
    rig.store->choose(kArsenal, SportsLeague::fallback());
    rig.waitIdle();
    ASSERT_TRUE(rig.store->liveWindowGame()) << "still \"pre\" ten minutes after kickoff";

    QJsonObject live = comingGame(kickoff, "200", "in");
    // The record and schedule keep saying "pre", so a live game in the snapshot can only come from
    // the scoreboard. The answer is registered with the day the store is expected to ask for.
    rig.server.on("GET", "/apis/site/v2/sports/soccer/eng.1/scoreboard",
        HttpFixtureServer::json(compact(QJsonObject {{"events", QJsonArray {live}}})),
        QList<std::pair<QString, QString>> {{"dates", SportsStore::scoreboardDay(kickoff)}});
    rig.clock.advance(60s);
    rig.store->tick();
    rig.waitIdle();
    EXPECT_TRUE(rig.store->snapshot()->next->isLive());

    QJsonObject over = event("200", iso(kickoff), "post", competitor(team("364", "Liverpool", "LIV"), "home", "0"),
        competitor(team("359", "Arsenal", "ARS"), "away", "1", true));
    rig.server.on("GET", "/apis/site/v2/sports/soccer/eng.1/scoreboard",
        HttpFixtureServer::json(compact(QJsonObject {{"events", QJsonArray {over}}})));
    // The record now names no next game and the schedule lists the finished one with both scores,
    // so the game moves from next to last.
    rig.answerRecordAndSchedule(teamRecord({}), QJsonObject {{"events", QJsonArray {over}}});
    rig.clock.advance(60s);
    rig.store->tick();
    // Waits for the result as well as for idleness, which allows for more than one round of
    // requests, and stops the test before an empty last game is read.
    ASSERT_TRUE(waitUntil([&] { return rig.store->snapshot()->last.has_value() && !rig.store->isInFlight(); }));
    EXPECT_EQ(rig.store->snapshot()->last->id, "200");
    EXPECT_FALSE(rig.store->snapshot()->next.has_value());
}

TEST(SportsStore, TheScoreboardDayIsNewYorks)
{
    // 01:00 UTC on 2 March is 20:00 on 1 March in New York, five hours behind, so the day is one
    // earlier than the UTC date. 18:00 UTC is 13:00 there and the dates agree.
    EXPECT_EQ(SportsStore::scoreboardDay(QDateTime(QDate(2025, 3, 2), QTime(1, 0), Qt::UTC)), "20250301");
    EXPECT_EQ(SportsStore::scoreboardDay(QDateTime(QDate(2025, 3, 2), QTime(18, 0), Qt::UTC)), "20250302");
}

TEST(SportsStore, TeamListsAreSortedAndCachedOnceRead)
{
    SportsRig rig;
    const QJsonObject teams
        = teamsAnswer({team("2", "chelsea", "CHE"), QJsonObject {{"name", "no id"}}, team("1", "Arsenal", "ARS")});
    const QString path = "/apis/site/v2/sports/soccer/eng.1/teams";
    // The failure comes first to show that its empty list is not kept: the same call must ask the
    // server again once a good answer is in place.
    rig.server.on("GET", path, HttpFixtureServer::json("", 500));
    std::optional<QList<SportsTeam>> list;
    rig.store->teams(SportsLeague::fallback(), [&](QList<SportsTeam> t) { list = t; });
    ASSERT_TRUE(waitUntil([&] { return list.has_value(); }));
    EXPECT_TRUE(list->isEmpty());

    rig.server.on("GET", path, HttpFixtureServer::json(compact(teams)));
    // Without the reset the next wait would end at once on the old value.
    list.reset();
    rig.store->teams(SportsLeague::fallback(), [&](QList<SportsTeam> t) { list = t; });
    ASSERT_TRUE(waitUntil([&] { return list.has_value(); }));
    ASSERT_EQ(list->size(), 2);
    EXPECT_EQ(list->first().name, "Arsenal");
    const int requests = rig.server.requestCount();
    list.reset();
    rig.store->teams(SportsLeague::fallback(), [&](QList<SportsTeam> t) { list = t; });
    ASSERT_TRUE(waitUntil([&] { return list.has_value(); }));
    EXPECT_EQ(rig.server.requestCount(), requests) << "served from memory";
}

TEST(SportsOptions, ALateTeamListNeverReplacesTheNewlyPickedLeagues)
{
    SportsRig rig;
    TeamLogoCache logos(rig.endpoints, QString());
    const auto teamsOf
        = [](const QString& id, const QString& name) { return compact(teamsAnswer({team(id, name, "XXX")})); };
    // This is the league the panel opens with, so its answer is still on the way when the NBA is
    // picked.
    HttpFixtureServer::Answer slowPremier = HttpFixtureServer::json(teamsOf("1", "Arsenal"));
    slowPremier.delayMs = 400;
    rig.server.on("GET", "/apis/site/v2/sports/soccer/eng.1/teams", slowPremier);
    rig.server.on("GET", "/apis/site/v2/sports/basketball/nba/teams", HttpFixtureServer::json(teamsOf("13", "Lakers")));
    HttpFixtureServer::Answer slowFailure = HttpFixtureServer::json("", 500);
    slowFailure.delayMs = 400;
    rig.server.on("GET", "/apis/site/v2/sports/hockey/nhl/teams", slowFailure);

    // The panel begins loading on construction, which is why the answers are registered before it.
    SportsOptions panel(*rig.store, logos);
    EXPECT_EQ(panel.leagueID(), "soccer/eng.1");
    EXPECT_EQ(panel.listState(), SportsOptions::ListState::loading);
    panel.setLeagueID("basketball/nba");
    ASSERT_TRUE(waitUntil([&] { return panel.listState() == SportsOptions::ListState::listed; }));
    ASSERT_TRUE(waitUntil([&] { return rig.server.requestCount() == 2; }));
    // Both requests have reached the server by now, and 600 ms outlasts the 400 ms delay, so the
    // late answer has had time to arrive and do harm.
    waitUntil([] { return false; }, 600);
    ASSERT_EQ(panel.teams().size(), 1);
    EXPECT_EQ(panel.teams().first().name, "Lakers") << "the Premier League answer came late";

    panel.setLeagueID("hockey/nhl");
    // Goes back while the hockey failure is still pending; the wait then runs past its delay.
    panel.setLeagueID("basketball/nba");
    waitUntil([] { return false; }, 600);
    EXPECT_EQ(panel.listState(), SportsOptions::ListState::listed) << "a late failure must not show for the NBA";
    EXPECT_EQ(panel.teams().first().name, "Lakers");
}

TEST(SportsOptions, SearchesNamesAndAbbreviationsOnly)
{
    SportsRig rig;
    TeamLogoCache logos(rig.endpoints, QString());
    // Written out by hand because the short name has to differ from the display name and the
    // abbreviation.
    const QJsonObject united {
        {"id", "2"}, {"displayName", "Manchester United"}, {"shortDisplayName", "Man Utd"}, {"abbreviation", "MUN"}};
    const QJsonObject teams = teamsAnswer({team("1", "Arsenal", "ARS"), united});
    rig.server.on("GET", "/apis/site/v2/sports/soccer/eng.1/teams", HttpFixtureServer::json(compact(teams)));
    SportsOptions panel(*rig.store, logos);
    ASSERT_TRUE(waitUntil([&] { return panel.listState() == SportsOptions::ListState::listed; }));
    // A filter of blanks keeps both teams. "chester" matches inside "Manchester" and "mun" matches
    // "MUN", so position and case do not matter. "Man Utd" occurs in the short name alone and
    // finds nothing.
    const std::pair<QString, int> cases[] = {{"   ", 2}, {"chester", 1}, {"mun", 1}, {"Man Utd", 0}, {"ars", 1}};
    for (const auto& [filter, count] : cases) {
        panel.setFilter(filter);
        EXPECT_EQ(panel.filteredTeams().size(), count) << filter.toStdString();
    }
}
