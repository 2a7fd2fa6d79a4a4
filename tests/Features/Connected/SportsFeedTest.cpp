/*
 * Checks how sports JSON becomes teams, sides, games and dates, how a schedule is reduced to one
 * last and one next game, and how the results are stored and labelled. The calls under test are
 * static or work on plain values, so no server or event loop is needed. Input is written as raw
 * JSON text or built with the ConnectedFixtures helpers, then compared with values worked out by
 * hand. Most times hang on one fixed UTC kickoff, while the day labels are tested with local
 * times.
 */
#include "Features/Connected/SportsFeed.h"
#include "ConnectedFixtures.h"
#include "Features/Connected/SportsDayLabels.h"
#include "Features/Connected/SportsFavourite.h"
#include "Features/Connected/SportsSnapshot.h"

#include <gtest/gtest.h>

using namespace ConnectedFixtures;

namespace {

// Text that is not a JSON object gives an empty object here, so a slip in a test's JSON shows up
// as a missing value and not as a parse error.
QJsonObject object(const char* json)
{
    return QJsonDocument::fromJson(json).object();
}

// QDateTime compares instants, so a date parsed with another offset still equals this one if it
// names the same moment.
const QDateTime kKickoff(QDate(2025, 3, 1), QTime(15, 0), Qt::UTC);

// Builds a game with team "1" at home and team "2" away. A score left out stays nullopt, which is
// not the same as "0": pickLast passes over a finished game without scores.
SportsGame game(const QString& id, const QDateTime& date, const QString& state, std::optional<QString> homeScore = {},
    std::optional<QString> awayScore = {})
{
    SportsGame g;
    g.id = id;
    g.date = date;
    g.state = state;
    // The braces fill the side by position, with the score sixth; the empty ones leave the logo
    // and the winner flag unset.
    g.home = {"1", "Home", "Home", "HOM", {}, homeScore, {}};
    g.away = {"2", "Away", "Away", "AWY", {}, awayScore, {}};
    return g;
}

} // namespace

TEST(SportsFeed, ReadsTeamObjects)
{
    struct Case {
        const char* json;
        std::optional<SportsTeam> team;
    };
    // An id must be text, so a missing one and the number 7 both give no team. A displayName that
    // is not text gives way to name, and without either the team is called "Team". The short name
    // defaults to the name, and the abbreviation to its first three letters in capitals: "CHE",
    // "TEA", or "X" for a one-letter name. The field logo is used when logos is empty or its entry
    // has no href.
    const Case cases[] = {
        {R"({"displayName":"No id"})", std::nullopt},
        {R"({"id":7,"displayName":"Numeric id"})", std::nullopt},
        {R"({"id":"1","displayName":"Arsenal","shortDisplayName":"Arsenal","abbreviation":"ARS","logos":[{"href":"L"}]})",
            SportsTeam {"1", "Arsenal", "Arsenal", "ARS", "L"}},
        {R"({"id":"2","displayName":5,"name":"Chelsea"})", SportsTeam {"2", "Chelsea", "Chelsea", "CHE", {}}},
        {R"({"id":"3"})", SportsTeam {"3", "Team", "Team", "TEA", {}}},
        {R"({"id":"4","name":"x","logos":[],"logo":"F"})", SportsTeam {"4", "x", "x", "X", "F"}},
        {R"({"id":"5","name":"y","logos":[{"rel":"full"}],"logo":"F"})", SportsTeam {"5", "y", "y", "Y", "F"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SportsFeed::parseTeam(object(c.json)), c.team) << c.json;
}

TEST(SportsFeed, ReadsScoresAndRejectsOnesBeyondSixtyFourBits)
{
    struct Case {
        const char* score;
        std::optional<QString> text;
    };
    // In an object displayValue wins over value, so 3 is read and not 9. Numbers are cut toward
    // zero: 2.9 gives "2" and -1.5 gives "-1", where rounding down would give "-2". A number
    // outside the signed 64-bit range gives no score, while 9007199254740992, which is 2^53 and
    // exact as a double, passes.
    const Case cases[] = {
        {R"("3")", "3"},
        {R"({"displayValue":"3","value":9})", "3"},
        {R"({"value":2.0})", "2"},
        {R"({"value":2.9})", "2"},
        {"1", "1"},
        {"-1.5", "-1"},
        {"null", std::nullopt},
        {"true", std::nullopt},
        {"9223372036854775807", std::nullopt}, // 2^63 once read as a double
        {"1e20", std::nullopt},
        {"-1e19", std::nullopt},
        {"9007199254740992", "9007199254740992"},
        {R"({"value":1e300})", std::nullopt},
    };
    for (const Case& c : cases) {
        // The score is pasted in as raw JSON so that the cases can cover text, numbers, objects,
        // null and booleans alike.
        const QByteArray json = QByteArray(R"({"team":{"id":"1"},"winner":"yes","score":)") + c.score + "}";
        const auto side = SportsFeed::side(object(json.constData()));
        // The side must be there even when its score is unreadable; a bad score costs the score
        // alone.
        ASSERT_TRUE(side) << c.score;
        EXPECT_EQ(side->score, c.text) << c.score;
        EXPECT_FALSE(side->winner.has_value()) << "a winner given as text is no winner flag";
    }
    EXPECT_FALSE(SportsFeed::side(object(R"({"team":{"name":"no id"}})")));
}

TEST(SportsFeed, ReadsEventObjects)
{
    const QJsonObject a = team("1", "Arsenal", "ARS");
    const QJsonObject b = team("2", "Chelsea", "CHE");
    {
        // The away side is listed first, so reading the sides by position would swap them.
        const auto parsed = SportsFeed::parseGame(event(
            "9", "2025-03-01T15:00Z", "post", competitor(b, "away", "1"), competitor(a, "home", "2", true), "FT"));
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->home.id, "1") << "the side marked home is home, wherever it is listed";
        EXPECT_EQ(parsed->away.id, "2");
        EXPECT_EQ(parsed->date, kKickoff);
        EXPECT_EQ(parsed->detail, "FT");
        EXPECT_EQ(parsed->home.winner, true);
    }
    {
        QJsonObject raw = event("9", "2025-03-01T15:00:00Z", "in", competitor(a, "x"), competitor(b, "y"));
        // Qt hands out JSON values as copies, so the competition has to be taken out, changed and
        // put back in a new array for the event to see the change.
        QJsonObject competition = raw["competitions"].toArray().first().toObject();
        competition.remove("status");
        raw["competitions"] = QJsonArray {competition};
        // With the competition's status gone, the event's own status supplies the state, and its
        // displayClock serves as the detail.
        raw["status"] = QJsonObject {{"displayClock", "12:34"}, {"type", QJsonObject {{"state", "in"}}}};
        const auto parsed = SportsFeed::parseGame(raw);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->home.id, "1") << "no side marked home: the first is home";
        EXPECT_EQ(parsed->state, "in");
        EXPECT_EQ(parsed->detail, "12:34") << "the event's own status and its clock";
    }
    {
        QJsonObject raw = event("9", "2025-03-01T15:00:00Z", "pre", competitor(a, "home"), competitor(b, "away"));
        QJsonObject competition = raw["competitions"].toArray().first().toObject();
        competition.remove("status");
        raw["competitions"] = QJsonArray {competition};
        // Losing the competition's status does not cost the game: it still reads as "pre" with an
        // empty detail.
        const auto parsed = SportsFeed::parseGame(raw);
        ASSERT_TRUE(parsed);
        EXPECT_EQ(parsed->state, "pre");
        EXPECT_EQ(parsed->detail, "");
    }
    // The third competitor is well formed, so the refusal rests on the number of sides alone. The
    // lambda is called on the spot so that the finished event can be const.
    const QJsonObject three = [&] {
        QJsonObject raw = event("9", "2025-03-01T15:00Z", "pre", competitor(a, "home"), competitor(b, "away"));
        QJsonObject competition = raw["competitions"].toArray().first().toObject();
        QJsonArray list = competition["competitors"].toArray();
        list.append(competitor(team("3", "Third", "THI"), "away"));
        competition["competitors"] = list;
        raw["competitions"] = QJsonArray {competition};
        return raw;
    }();
    EXPECT_FALSE(SportsFeed::parseGame(three)) << "three competitors";
    // One side without a team id is enough to refuse the whole game.
    EXPECT_FALSE(SportsFeed::parseGame(event(
        "9", "2025-03-01T15:00Z", "pre", competitor(a, "home"), competitor(QJsonObject {{"name", "x"}}, "away"))));
    // A date without a time of day is refused by parseDate, and the game goes with it.
    EXPECT_FALSE(SportsFeed::parseGame(event("9", "2025-03-01", "pre", competitor(a, "home"), competitor(b, "away"))));
}

TEST(SportsFeed, ReadsDateTexts)
{
    // Seconds are optional, but a time and an offset or Z are not. 10:00 at -05:00 is 15:00 UTC,
    // the kickoff. February 30 is refused, not rolled over into March, and so are fractions of a
    // second.
    const std::pair<const char*, std::optional<QDateTime>> cases[] = {
        {"2025-03-01T15:00Z", kKickoff},
        {"2025-03-01T15:00:00Z", kKickoff},
        {"2025-03-01T10:00-05:00", kKickoff},
        {"2025-03-01T10:00:00-05:00", kKickoff},
        {"2025-03-01", std::nullopt},
        {"2025-02-30T10:00Z", std::nullopt},
        {"2025-03-01T15:00:00.000Z", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, date] : cases)
        EXPECT_EQ(SportsFeed::parseDate(QString::fromLatin1(text)), date) << text;
}

TEST(SportsFeed, PicksTheLastResultAndTheNextGame)
{
    const QDateTime now = kKickoff;
    // "noScore" is newer than "recent" but lacks scores. "stale" should have begun 18001 seconds
    // ago, one second over five hours, and is still "pre", so it is too old to be next.
    const QList<SportsGame> schedule {
        game("old", now.addDays(-14), "post", "1", "0"),
        game("recent", now.addDays(-7), "post", "2", "2"),
        game("noScore", now.addDays(-1), "post"),
        game("stale", now.addSecs(-18001), "pre"),
        game("soon", now.addDays(3), "pre"),
        game("same", now.addDays(2), "pre"),
    };
    EXPECT_EQ(SportsFeed::pickLast(schedule)->id, "recent") << "a finished game without both scores is never last";
    // Starts at the same instant as "same" in the schedule, so the source alone decides.
    const QList<SportsGame> nextEvents {game("fromRecord", now.addDays(2), "pre")};
    EXPECT_EQ(SportsFeed::pickNext(nextEvents, schedule, now)->id, "fromRecord")
        << "the team record's game wins a tie with the schedule's";
    const QList<SportsGame> running {game("running", now.addDays(-2), "in")};
    EXPECT_EQ(SportsFeed::pickNext({}, schedule + running, now)->id, "running") << "a running game counts however old";
    // With no rival in the lists, an empty answer shows that the stale game is ruled out and not
    // merely outranked.
    EXPECT_FALSE(SportsFeed::pickNext({}, {game("stale", now.addSecs(-18001), "pre")}, now));
}

TEST(SportsFeed, TellsTheOutcomeForATeam)
{
    struct Case {
        const char* name;
        std::optional<QString> ours, theirs;
        std::optional<bool> ourFlag, theirFlag;
        std::optional<SportsGame::Outcome> outcome;
    };
    using O = SportsGame::Outcome;
    // Winner flags are looked at before scores, and a flag on the other side means a loss. Without
    // flags the scores are compared as numbers; "1 (4)" is not one, so there is no outcome, not
    // the draw that the leading 1s suggest.
    const Case cases[] = {
        {"our flag beats the scores", "0", "3", true, {}, O::win},
        {"their flag", "3", "0", false, true, O::loss},
        {"equal scores", "2", "2", {}, {}, O::draw},
        {"higher score", "3", "1", {}, {}, O::win},
        {"missing score", "3", {}, {}, {}, std::nullopt},
        {"shoot-out tally", "1 (4)", "1 (3)", {}, {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SportsGame g = game("g", kKickoff, "post", c.ours, c.theirs);
        g.home.winner = c.ourFlag;
        g.away.winner = c.theirFlag;
        EXPECT_EQ(g.outcome("1"), c.outcome);
    }
    SportsGame g = game("g", kKickoff, "post", "1", "0");
    EXPECT_EQ(g.outcome("nobody"), SportsGame::Outcome::loss) << "a stranger reads as the away side";
}

TEST(SportsFeed, RecordsRoundTripThroughTheirStoredForm)
{
    // One finished and one coming game together carry scores and flags that are set and ones that
    // are absent through the stored form.
    SportsSnapshot snapshot {"1", "3rd in Premier League", game("a", kKickoff, "post", "1", "0"),
        game("b", kKickoff.addDays(7), "pre"), kKickoff};
    snapshot.last->home.winner = true;
    EXPECT_EQ(SportsSnapshot::decode(snapshot.encode()), snapshot);
    const SportsFavourite favourite {"soccer/eng.1", SportsTeam {"1", "Arsenal", "Arsenal", "ARS", {}}};
    EXPECT_EQ(SportsFavourite::decode(favourite.encode()), favourite);
    EXPECT_FALSE(favourite.encode().contains("logo")) << "an absent logo has no key";
    EXPECT_FALSE(SportsSnapshot::decode(R"({"teamID":"1"})")) << "no updated";
    // The time is present here, but the next game has nothing except an id, and one unreadable
    // game makes the whole snapshot unreadable.
    EXPECT_FALSE(SportsSnapshot::decode(R"({"teamID":"1","updated":0,"next":{"id":"x"}})"));
}

TEST(SportsFeed, WritesDayLabels)
{
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    const QDateTime now(QDate(2026, 3, 4), QTime(10, 30)); // a Wednesday, local time
    struct Case {
        QDateTime date;
        bool use24;
        QString kickoff;
    };
    // Three days ahead gives a short weekday, ten days ahead gives the date. The 24-hour choice
    // alters the clock part alone.
    const Case kickoffs[] = {
        {QDateTime(QDate(2026, 3, 4), QTime(19, 45)), true, "Today 19:45"},
        {QDateTime(QDate(2026, 3, 4), QTime(19, 30)), false, "Today 7:30 PM"},
        {QDateTime(QDate(2026, 3, 5), QTime(13, 0)), false, "Tomorrow 1:00 PM"},
        {QDateTime(QDate(2026, 3, 7), QTime(15, 0)), false, "Sat 3:00 PM"},
        {QDateTime(QDate(2026, 3, 14), QTime(20, 0)), false, "Mar 14, 8:00 PM"},
    };
    for (const Case& c : kickoffs)
        EXPECT_EQ(SportsDayLabels::kickoff(c.date, now, c.use24, english), c.kickoff);
    // Calendar days count, not hours: 20:00 on 3 March is just 14.5 hours back, yet it is
    // "Yesterday". Two days back gives the full weekday, eight days back the date.
    const std::pair<QDateTime, QString> played[] = {
        {QDateTime(QDate(2026, 3, 4), QTime(8, 0)), "Today"},
        {QDateTime(QDate(2026, 3, 3), QTime(20, 0)), "Yesterday"},
        {QDateTime(QDate(2026, 3, 2), QTime(20, 0)), "Monday"},
        {QDateTime(QDate(2026, 2, 24), QTime(20, 0)), "Feb 24"},
    };
    for (const auto& [date, text] : played)
        EXPECT_EQ(SportsDayLabels::playedOn(date, now, english), text);
}
