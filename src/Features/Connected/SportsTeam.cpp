/*
 * Turns a team into a JSON object and back. Reading is strict: one field of the wrong type rejects
 * the whole team, so a caller gets a complete team or nothing.
 */
#include "Features/Connected/SportsTeam.h"

#include <QJsonValue>

QJsonObject SportsTeam::toJson() const
{
    QJsonObject object {{QStringLiteral("id"), id}, {QStringLiteral("name"), name},
        {QStringLiteral("shortName"), shortName}, {QStringLiteral("abbreviation"), abbreviation}};
    if (logo)
        object.insert(QStringLiteral("logo"), *logo);
    return object;
}

std::optional<SportsTeam> SportsTeam::fromJson(const QJsonValue& value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    for (const char* key : {"id", "name", "shortName", "abbreviation"}) {
        if (!object.value(QLatin1String(key)).isString())
            return std::nullopt;
    }
    SportsTeam team {object.value(QLatin1String("id")).toString(), object.value(QLatin1String("name")).toString(),
        object.value(QLatin1String("shortName")).toString(), object.value(QLatin1String("abbreviation")).toString(),
        std::nullopt};
    // A missing logo key is accepted and leaves the field empty, which is why toJson omits the key
    // when there is no logo. A key holding anything but a string, null included, rejects the team.
    const QJsonValue logo = object.value(QLatin1String("logo"));
    if (!logo.isUndefined()) {
        if (!logo.isString())
            return std::nullopt;
        team.logo = logo.toString();
    }
    return team;
}
