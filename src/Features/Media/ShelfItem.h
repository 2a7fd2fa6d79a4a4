#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One file parked on the shelf: kept by its absolute path together with the
// device and inode it had, so a file that was moved away or replaced by
// another under the same name is noticed rather than opened in its stead.
struct ShelfItem {
    QUuid id;
    QString path;
    quint64 device = 0;
    quint64 inode = 0;
    QString name; // shown under the tile
    QDateTime added;

    bool operator==(const ShelfItem&) const = default;

    // The stored form: a JSON array with one object per item.
    static QByteArray encode(const QList<ShelfItem>& items);
    // Each well-formed entry; a damaged one is dropped on its own.
    static QList<ShelfItem> decode(const QByteArray& data, int* damaged = nullptr);
};
