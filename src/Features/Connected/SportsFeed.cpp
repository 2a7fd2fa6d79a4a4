/*
 * Builds the request addresses for the sports service, turns its JSON replies into teams and
 * games, and picks the last and next game from parsed lists. It sends no requests itself. Parsing
 * is nested: parseEvents() calls parseGame(), which calls side() for each competitor, which calls
 * parseTeam(). Each of the inner steps gives nothing when a part it needs is missing, and the
 * lists skip such an entry and keep the rest.
 */
#include "Features/Connected/SportsFeed.h"

#include "Core/JsonFields.h"
#include "Net/ProviderHTTP.h"
#include "Net/ServiceEndpoints.h"

#include <QCollator>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

// Five hours: how long after its start a game that is marked neither live nor finished can still
// be picked as the next one.
constexpr qint64 kLiveWindowSeconds = 18000;

// The integer part of a number, in decimal, while it fits 64 bits.
std::optional<QString> wholeText(const QJsonValue& value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double whole = std::trunc(value.toDouble());
    // The upper bound is excluded because 2^63 is one more than a qint64 can hold, while -2^63
    // just fits. Converting a double outside this range would be undefined behaviour.
    if (!std::isfinite(whole) || whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return std::nullopt;
    return QString::number(qint64(whole));
}

// Keeps only the objects of an array; a value that is not an array gives an empty list. The first
// entry is thus the first object, even if something else stood before it.
QJsonArray objectList(const QJsonValue& value)
{
    QJsonArray list;
    for (const QJsonValue& element : value.toArray()) {
        if (element.isObject())
            list.append(element);
    }
    return list;
}

} // namespace

SportsFeed::SportsFeed(const ServiceEndpoints& endpoints)
    : m_endpoints(endpoints)
{
}

QUrl SportsFeed::leagueUrl(const SportsLeague& league, const QString& rest) const
{
    QUrl url = m_endpoints.baseUrl(ServiceEndpoints::espn);
    QString path = url.path();
    // With the closing slashes gone, a base path of "/x" and one of "/x/" lead to the same
    // address.
    while (path.endsWith(QLatin1Char('/')))
        path.chop(1);
    // The rest of the path arrives already percent-encoded. Tolerant mode keeps "%2F" as it is,
    // where the default mode would encode the percent sign again as "%252F".
    url.setPath(path + QStringLiteral("/site/v2/sports/") + league.sport + QLatin1Char('/') + league.league + rest,
        QUrl::TolerantMode);
    return url;
}

QUrl SportsFeed::teamUrl(const SportsLeague& league, const QString& teamID) const
{
    // Encoding keeps the id within one path segment: "a/b" becomes "a%2Fb".
    return leagueUrl(league, QStringLiteral("/teams/") + QString::fromLatin1(QUrl::toPercentEncoding(teamID)));
}

QUrl SportsFeed::scheduleUrl(const SportsLeague& league, const QString& teamID) const
{
    return leagueUrl(league,
        QStringLiteral("/teams/") + QString::fromLatin1(QUrl::toPercentEncoding(teamID)) + QStringLiteral("/schedule"));
}

QUrl SportsFeed::scoreboardUrl(const SportsLeague& league, const QString& day) const
{
    QUrl url = leagueUrl(league, QStringLiteral("/scoreboard"));
    url.setQuery(QStringLiteral("dates=") + QString::fromLatin1(QUrl::toPercentEncoding(day)));
    return url;
}

QUrl SportsFeed::teamsUrl(const SportsLeague& league) const
{
    return leagueUrl(league, QStringLiteral("/teams"));
}

std::optional<SportsTeam> SportsFeed::parseTeam(const QJsonObject& object)
{
    // The id is the one field a team cannot do without; the names below have fallbacks.
    const auto id = JsonFields::textAt(object, "id");
    if (!id)
        return std::nullopt;
    SportsTeam team;
    team.id = *id;
    team.name = JsonFields::textAt(object, "displayName")
                    .value_or(JsonFields::textAt(object, "name").value_or(QStringLiteral("Team")));
    // Only the first entry of "logos" is tried, then the plain "logo" text. A team with neither is
    // still accepted.
    const QJsonValue logos = object.value(QLatin1String("logos"));
    if (logos.isArray() && !logos.toArray().isEmpty() && logos.toArray().first().isObject())
        team.logo = JsonFields::textAt(logos.toArray().first().toObject(), "href");
    if (!team.logo)
        team.logo = JsonFields::textAt(object, "logo");
    team.shortName = JsonFields::textAt(object, "shortDisplayName").value_or(team.name);
    // Without an abbreviation the first three letters of the name stand in, so "Rovers" gives
    // "ROV".
    team.abbreviation = JsonFields::textAt(object, "abbreviation").value_or(team.name.left(3).toUpper());
    return team;
}

std::optional<SportsGame::Side> SportsFeed::side(const QJsonObject& competitor)
{
    const QJsonValue teamValue = competitor.value(QLatin1String("team"));
    if (!teamValue.isObject())
        return std::nullopt;
    const auto team = parseTeam(teamValue.toObject());
    if (!team)
        return std::nullopt;
    SportsGame::Side side {team->id, team->name, team->shortName, team->abbreviation, team->logo, {}, {}};
    // The score may be text, an object or a plain number. An object's displayValue is preferred to
    // its value, and numbers lose their fraction, so 3.0 reads "3". When the field is absent,
    // wholeText() gives nothing and the side has no score.
    const QJsonValue score = competitor.value(QLatin1String("score"));
    if (score.isString()) {
        side.score = score.toString();
    } else if (score.isObject()) {
        side.score = JsonFields::textAt(score.toObject(), "displayValue");
        if (!side.score)
            side.score = wholeText(score.toObject().value(QLatin1String("value")));
    } else {
        side.score = wholeText(score);
    }
    const QJsonValue winner = competitor.value(QLatin1String("winner"));
    if (winner.isBool())
        side.winner = winner.toBool();
    return side;
}

std::optional<SportsGame> SportsFeed::parseGame(const QJsonObject& event)
{
    const auto id = JsonFields::textAt(event, "id");
    const auto dateText = JsonFields::textAt(event, "date");
    if (!id || !dateText)
        return std::nullopt;
    const auto date = parseDate(*dateText);
    if (!date)
        return std::nullopt;
    const QJsonValue competitions = event.value(QLatin1String("competitions"));
    if (!competitions.isArray() || competitions.toArray().isEmpty() || !competitions.toArray().first().isObject())
        return std::nullopt;
    const QJsonObject competition = competitions.toArray().first().toObject();
    const QJsonValue competitorsValue = competition.value(QLatin1String("competitors"));
    if (!competitorsValue.isArray())
        return std::nullopt;
    const QJsonArray competitors = competitorsValue.toArray();
    // Home and away are told apart by index further down, which works only with exactly two
    // competitors.
    if (competitors.size() != 2 || !competitors.at(0).isObject() || !competitors.at(1).isObject())
        return std::nullopt;

    SportsGame game;
    game.id = *id;
    game.date = *date;
    // The competition's own status goes before the event's. If neither has a type object, state
    // and detail keep the values SportsGame starts with.
    std::optional<QJsonObject> status;
    if (competition.value(QLatin1String("status")).isObject())
        status = competition.value(QLatin1String("status")).toObject();
    else if (event.value(QLatin1String("status")).isObject())
        status = event.value(QLatin1String("status")).toObject();
    if (status && status->value(QLatin1String("type")).isObject()) {
        const QJsonObject type = status->value(QLatin1String("type")).toObject();
        game.state = JsonFields::textAt(type, "state").value_or(QStringLiteral("pre"));
        game.detail = JsonFields::textAt(type, "shortDetail").value_or(QString());
    }
    // A live game without a short detail shows its clock instead.
    if (game.state == QLatin1String("in") && status && game.detail.isEmpty())
        game.detail = JsonFields::textAt(*status, "displayClock").value_or(QString());

    QList<SportsGame::Side> sides;
    for (const QJsonValue& competitor : competitors) {
        if (const auto parsed = side(competitor.toObject()))
            sides.append(*parsed);
    }
    // Both sides must have parsed. Besides completing the game, this keeps sides in step with
    // competitors, so an index found in one list holds in the other.
    if (sides.size() < 2)
        return std::nullopt;
    // If neither competitor is marked as home, the first one counts as home. If the second is
    // marked, homeIndex is 1 and the away side is 1 - 1 = 0.
    int homeIndex = 0;
    for (int i = 0; i < competitors.size(); ++i) {
        if (JsonFields::textAt(competitors.at(i).toObject(), "homeAway") == QStringLiteral("home")) {
            homeIndex = i;
            break;
        }
    }
    game.home = sides.at(homeIndex);
    game.away = sides.at(1 - homeIndex);
    return game;
}

std::optional<QDateTime> SportsFeed::parseDate(const QString& text)
{
    // Seconds may be left out, and the offset may be written with or without its colon. The
    // pattern is static so that it is compiled only once.
    static const QRegularExpression pattern(
        QStringLiteral("^(\\d{4})-(\\d{2})-(\\d{2})T(\\d{2}):(\\d{2})(?::(\\d{2}))?(Z|([+-])(\\d{2}):?(\\d{2}))$"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QDate date(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
        match.captured(6).isEmpty() ? 0 : match.captured(6).toInt());
    // The pattern checks digits, not ranges, so a month 13 or an hour 25 is turned away here.
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    int offset = 0;
    if (match.captured(7) != QLatin1String("Z")) {
        offset = (match.captured(9).toInt() * 3600 + match.captured(10).toInt() * 60)
            * (match.captured(8) == QLatin1String("-") ? -1 : 1);
    }
    // The digits are first read as if they were UTC, then the offset is taken off. For 19:30-05:00
    // the offset is -18000 seconds, so five hours are added and the result is 00:30 UTC on the
    // next day.
    return QDateTime(date, time, Qt::UTC).addSecs(-offset);
}

QList<SportsGame> SportsFeed::parseEvents(const QJsonValue& root)
{
    QList<SportsGame> games;
    if (!root.isObject())
        return games;
    for (const QJsonValue& event : objectList(root.toObject().value(QLatin1String("events")))) {
        if (const auto game = parseGame(event.toObject()))
            games.append(*game);
    }
    return games;
}

QList<SportsTeam> SportsFeed::parseTeams(const QByteArray& body)
{
    // An unreadable body and a league without teams both give an empty list, so the caller cannot
    // tell them apart here. Only the first league of the first sport is read.
    const auto root = ProviderHTTP::parseJson(body);
    if (!root || !root->isObject())
        return {};
    const QJsonArray sports = objectList(root->toObject().value(QLatin1String("sports")));
    if (sports.isEmpty())
        return {};
    const QJsonArray leagues = objectList(sports.first().toObject().value(QLatin1String("leagues")));
    if (leagues.isEmpty())
        return {};
    QList<SportsTeam> teams;
    for (const QJsonValue& entry : leagues.first().toObject().value(QLatin1String("teams")).toArray()) {
        const QJsonValue team = entry.toObject().value(QLatin1String("team"));
        if (!team.isObject())
            continue;
        if (const auto parsed = parseTeam(team.toObject()))
            teams.append(*parsed);
    }
    // Sorts by the language's own order rather than by character codes, ignoring case. The stable
    // sort leaves teams with equal names in the order of the feed.
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(teams.begin(), teams.end(),
        [&collator](const SportsTeam& a, const SportsTeam& b) { return collator.compare(a.name, b.name) < 0; });
    return teams;
}

std::optional<SportsGame> SportsFeed::pickLast(const QList<SportsGame>& schedule)
{
    std::optional<SportsGame> last;
    for (const SportsGame& game : schedule) {
        // A finished game without both scores is passed over, even if it is the latest. The
        // schedule needs no particular order, and of two games at the same time the first in the
        // list stays.
        if (game.isFinished() && game.hasBothScores() && (!last || game.date > last->date))
            last = game;
    }
    return last;
}

std::optional<SportsGame> SportsFeed::pickNext(
    const QList<SportsGame>& nextEvents, const QList<SportsGame>& schedule, const QDateTime& now)
{
    std::optional<SportsGame> next;
    const QDateTime earliest = now.addSecs(-kLiveWindowSeconds);
    const auto consider = [&](const SportsGame& game) {
        // A live game is kept however long ago it began. Any other unfinished game must have
        // started less than five hours ago or still lie ahead: at 20:00, one set for 15:30 is kept
        // and one set for 14:30 is not.
        const bool kept = game.isLive() || (!game.isFinished() && game.date > earliest);
        // The earliest start wins, so a game under way comes before a later one. At equal times
        // the game seen first stays, which favours nextEvents over the schedule.
        if (kept && (!next || game.date < next->date))
            next = game;
    };
    for (const SportsGame& game : nextEvents)
        if (!game.isFinished())
            consider(game);
    for (const SportsGame& game : schedule)
        if (!game.isFinished())
            consider(game);
    return next;
}
