#pragma once

#include "Features/Connected/SportsGame.h"
#include "Features/Connected/SportsLeague.h"
#include "Features/Connected/SportsTeam.h"

#include <QJsonObject>
#include <QList>
#include <QUrl>

class ServiceEndpoints;

// The scores service's addresses and the readers of its answers: team and
// competitor objects, event objects, date texts, and the choice of the last
// result and the next game. The readers are pure and may run on any thread.
class SportsFeed
{
public:
    explicit SportsFeed(const ServiceEndpoints& endpoints);

    // A team id from the service travels as one escaped path segment.
    QUrl teamUrl(const SportsLeague& league, const QString& teamID) const;
    QUrl scheduleUrl(const SportsLeague& league, const QString& teamID) const;
    // `day` is eight digits, year, month, day.
    QUrl scoreboardUrl(const SportsLeague& league, const QString& day) const;
    QUrl teamsUrl(const SportsLeague& league) const;

    // A team object: nothing without a string "id"; the name falls back to
    // "name", then "Team"; the abbreviation to the name's first three
    // letters upper-cased.
    static std::optional<SportsTeam> parseTeam(const QJsonObject& object);
    // A competitor: its team, score and winner flag. A numeric score is
    // truncated toward zero; one that is not finite or lies outside the
    // 64-bit range gives no score rather than a wrapped one.
    static std::optional<SportsGame::Side> side(const QJsonObject& competitor);
    static std::optional<SportsGame> parseGame(const QJsonObject& event);
    // "2025-03-01T15:00:00Z", "...T15:00Z", "...T10:00-05:00", "...T10:00:00-05:00".
    static std::optional<QDateTime> parseDate(const QString& text);

    // The "events" list of an answer (empty when missing) as games.
    static QList<SportsGame> parseEvents(const QJsonValue& root);
    // The league's teams answer, sorted by name (stable, case-insensitive).
    static QList<SportsTeam> parseTeams(const QByteArray& body);

    // The latest finished game with both scores (the earlier listed one on
    // equal dates).
    static std::optional<SportsGame> pickLast(const QList<SportsGame>& schedule);
    // The earliest game that is running or has not started more than five
    // hours ago; `nextEvents` before the schedule's games on equal dates.
    static std::optional<SportsGame> pickNext(
        const QList<SportsGame>& nextEvents, const QList<SportsGame>& schedule, const QDateTime& now);

private:
    QUrl leagueUrl(const SportsLeague& league, const QString& rest) const;

    const ServiceEndpoints& m_endpoints;
};
