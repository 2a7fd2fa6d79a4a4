/*
 * Converts a limit to and from a JSON object with the same three keys, refusing the whole entry
 * when a field is missing or of the wrong type.
 */
#include "Features/Wellbeing/AppLimit.h"

#include <QJsonObject>
#include <cmath>

std::optional<AppLimit> AppLimit::fromJson(const QJsonValue& json)
{
    // A value that is not an object becomes an empty one, so it fails the type checks below.
    const QJsonObject object = json.toObject();
    const QJsonValue id = object.value(QStringLiteral("bundleID"));
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue minutes = object.value(QStringLiteral("minutes"));
    if (!id.isString() || !name.isString() || !minutes.isDouble())
        return std::nullopt;
    const double value = minutes.toDouble();
    // Accepts 30 but not 30.5. The bound keeps the cast to int in range, and NaN fails the first
    // comparison.
    if (value != std::trunc(value) || std::abs(value) > 1e9)
        return std::nullopt;
    return AppLimit {id.toString(), name.toString(), int(value)};
}

QJsonValue AppLimit::toJson(const AppLimit& limit)
{
    return QJsonObject {{QStringLiteral("bundleID"), limit.bundleID}, {QStringLiteral("name"), limit.name},
        {QStringLiteral("minutes"), limit.minutes}};
}
