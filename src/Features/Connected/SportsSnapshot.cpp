/*
 * Writes the snapshot as JSON and reads it back. Absent optional parts are left out when writing
 * and stay unset when reading, but a part that is present and malformed rejects the whole
 * snapshot, so the store never starts from a partly read one.
 */
#include "Features/Connected/SportsSnapshot.h"

#include "Core/DateCoding.h"

#include <QJsonDocument>

QByteArray SportsSnapshot::encode() const
{
    QJsonObject object {
        {QStringLiteral("teamID"), teamID}, {QStringLiteral("updated"), DateCoding::toReferenceSeconds(updated)}};
    if (standing)
        object.insert(QStringLiteral("standing"), *standing);
    if (last)
        object.insert(QStringLiteral("last"), last->toJson());
    if (next)
        object.insert(QStringLiteral("next"), next->toJson());
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<SportsSnapshot> SportsSnapshot::decode(const QByteArray& data)
{
    // Broken JSON gives a null document, which fails the object test just as an array does.
    const QJsonDocument document = QJsonDocument::fromJson(data);
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    if (!object.value(QLatin1String("teamID")).isString() || !object.value(QLatin1String("updated")).isDouble())
        return std::nullopt;
    SportsSnapshot snapshot;
    snapshot.teamID = object.value(QLatin1String("teamID")).toString();
    snapshot.updated = DateCoding::fromReferenceSeconds(object.value(QLatin1String("updated")).toDouble());
    const QJsonValue standing = object.value(QLatin1String("standing"));
    if (!standing.isUndefined()) {
        if (!standing.isString())
            return std::nullopt;
        snapshot.standing = standing.toString();
    }
    // Pairs each key with the member it fills, so both games follow the same rule: absent is fine,
    // while JSON null or an unreadable game fails the decode.
    for (const auto& [key, slot] : {std::pair {"last", &snapshot.last}, std::pair {"next", &snapshot.next}}) {
        const QJsonValue value = object.value(QLatin1String(key));
        if (value.isUndefined())
            continue;
        *slot = SportsGame::fromJson(value);
        if (!*slot)
            return std::nullopt;
    }
    return snapshot;
}
