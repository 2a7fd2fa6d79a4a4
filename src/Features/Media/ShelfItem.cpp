/*
 * Writes shelf items as a JSON array and reads them back, checking each entry and counting those
 * it has to drop.
 */
#include "Features/Media/ShelfItem.h"
#include "Core/DateCoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

QByteArray ShelfItem::encode(const QList<ShelfItem>& items)
{
    QJsonArray array;
    for (const ShelfItem& item : items) {
        // Device and inode are written as decimal strings: a JSON number is commonly read as a
        // double, which is exact only up to 2^53, and a rounded inode would no longer match its
        // file.
        array.append(QJsonObject {{QStringLiteral("id"), DateCoding::uuidString(item.id)},
            {QStringLiteral("path"), item.path}, {QStringLiteral("device"), QString::number(item.device)},
            {QStringLiteral("inode"), QString::number(item.inode)}, {QStringLiteral("name"), item.name},
            {QStringLiteral("added"), DateCoding::referenceDate().msecsTo(item.added) / 1000.0}});
    }
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QList<ShelfItem> ShelfItem::decode(const QByteArray& data, int* damaged)
{
    QList<ShelfItem> items;
    int bad = 0;
    const QJsonDocument document = QJsonDocument::fromJson(data);
    // Empty data means nothing was stored and counts no damage; other data that is not an array
    // counts as one. The array is then empty, so the loop does not run.
    if (!document.isArray())
        bad = data.isEmpty() ? 0 : 1;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        ShelfItem item;
        item.id = QUuid::fromString(object.value(QStringLiteral("id")).toString());
        item.path = object.value(QStringLiteral("path")).toString();
        bool deviceOk = false;
        bool inodeOk = false;
        item.device = object.value(QStringLiteral("device")).toString().toULongLong(&deviceOk);
        item.inode = object.value(QStringLiteral("inode")).toString().toULongLong(&inodeOk);
        item.name = object.value(QStringLiteral("name")).toString();
        const QJsonValue added = object.value(QStringLiteral("added"));
        const QDateTime when = DateCoding::fromReferenceSeconds(added.toDouble());
        // Missing or mistyped fields have become empty strings or 0 by now. The null id, the path
        // without a slash, the failed number parses and the type check on the date catch them. The
        // name is not checked and may load empty.
        if (item.id.isNull() || !item.path.startsWith(QLatin1Char('/')) || !deviceOk || !inodeOk || !added.isDouble()
            || !when.isValid()) {
            ++bad;
            continue;
        }
        item.added = when.toLocalTime();
        items.append(item);
    }
    if (damaged)
        *damaged = bad;
    return items;
}
