#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QUuid>
#include <optional>

// Reading text fields from web answers and stored records: a field that is
// missing or of another type is no text, never an empty string.
namespace JsonFields {

inline std::optional<QString> text(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

inline std::optional<QString> textAt(const QJsonObject& object, const char* key)
{
    return text(object.value(QLatin1String(key)));
}

// A UUID written as text, in either case, with or without braces; the null
// UUID counts as none, since no record is ever given it.
inline std::optional<QUuid> uuid(const QJsonValue& value)
{
    if (!value.isString())
        return std::nullopt;
    const QUuid id = QUuid::fromString(value.toString());
    if (id.isNull())
        return std::nullopt;
    return id;
}

} // namespace JsonFields
