/*
 * Holds the fixed league table and the lookups over it. The group texts tie the table to groups():
 * the options picker walks the groups and lists the leagues whose group text is equal, so a league
 * with a group not named there would not appear.
 */
#include "Features/Connected/SportsLeague.h"

#include <QStringList>

const QList<SportsLeague>& SportsLeague::all()
{
    // Built on the first call and kept until exit, so references to it stay valid. The first row
    // doubles as fallback(), so a new row must not go above it.
    static const QList<SportsLeague> table {
        {QStringLiteral("soccer"), QStringLiteral("eng.1"), QStringLiteral("Premier League"), QStringLiteral("Soccer")},
        {QStringLiteral("soccer"), QStringLiteral("esp.1"), QStringLiteral("La Liga"), QStringLiteral("Soccer")},
        {QStringLiteral("soccer"), QStringLiteral("ger.1"), QStringLiteral("Bundesliga"), QStringLiteral("Soccer")},
        {QStringLiteral("soccer"), QStringLiteral("ita.1"), QStringLiteral("Serie A"), QStringLiteral("Soccer")},
        {QStringLiteral("soccer"), QStringLiteral("usa.1"), QStringLiteral("MLS"), QStringLiteral("Soccer")},
        {QStringLiteral("soccer"), QStringLiteral("uefa.champions"), QStringLiteral("Champions League"),
            QStringLiteral("Soccer")},
        {QStringLiteral("basketball"), QStringLiteral("nba"), QStringLiteral("NBA"), QStringLiteral("Basketball")},
        {QStringLiteral("football"), QStringLiteral("nfl"), QStringLiteral("NFL"), QStringLiteral("Football")},
        {QStringLiteral("baseball"), QStringLiteral("mlb"), QStringLiteral("MLB"), QStringLiteral("Baseball")},
        {QStringLiteral("hockey"), QStringLiteral("nhl"), QStringLiteral("NHL"), QStringLiteral("Hockey")},
    };
    return table;
}

std::optional<SportsLeague> SportsLeague::find(const QString& id)
{
    for (const SportsLeague& league : all()) {
        // The match is exact and case-sensitive, for example "soccer/eng.1".
        if (league.id() == id)
            return league;
    }
    return std::nullopt;
}

QStringList SportsLeague::groups()
{
    return {QStringLiteral("Soccer"), QStringLiteral("Basketball"), QStringLiteral("Football"),
        QStringLiteral("Baseball"), QStringLiteral("Hockey")};
}
