/*
 * Turns a favourite team into JSON bytes and back. Reading is all or nothing: broken JSON, a
 * leagueID that is missing or not text, or a team that SportsTeam::fromJson turns down gives no
 * favourite at all.
 */
#include "Features/Connected/SportsFavourite.h"

#include <QJsonDocument>

QByteArray SportsFavourite::encode() const
{
    const QJsonObject object {{QStringLiteral("leagueID"), leagueID}, {QStringLiteral("team"), team.toJson()}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SportsFavourite> SportsFavourite::decode(const QByteArray& data)
{
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject() || !document.object().value(QLatin1String("leagueID")).isString())
        return std::nullopt;
    const auto team = SportsTeam::fromJson(document.object().value(QLatin1String("team")));
    if (!team)
        return std::nullopt;
    return SportsFavourite {document.object().value(QLatin1String("leagueID")).toString(), *team};
}
