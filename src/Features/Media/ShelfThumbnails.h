#pragma once

#include "Features/Media/ShelfItem.h"

#include <QFileSystemWatcher>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QThreadPool>

class Thumbnails;

// The pictures of the shelf's tiles: made on a thread of their own, at most
// 112 pixels a side, one per item on the shelf and none kept for an item
// taken off. A picture belongs to the file as it was read: when the file is
// changed, moved away or replaced, its picture goes at once and a new one is
// made if the shelved file is still there, so a tile never shows what the
// file used to be.
//
// Main thread only.
class ShelfThumbnails : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxPixels = 112;

    explicit ShelfThumbnails(Thumbnails& maker, QObject* parent = nullptr);
    ~ShelfThumbnails() override;

    // Follows the shelf: forgets the items that left it and makes pictures
    // for the new ones.
    void track(const QList<ShelfItem>& items);
    // The item's picture; null while none is made (or none can be).
    QImage thumbnail(const QUuid& id) const;
    // Something happened to the file at this path: its pictures go and are
    // made again from the file as it is now.
    void recheck(const QString& path);
    // Runs until the pictures asked for so far are made, then takes them
    // (tests, and quitting).
    void waitForDone();

Q_SIGNALS:
    void changed();

private:
    struct Entry {
        ShelfItem item;
        QImage image;
        // Bumped whenever the entry's picture is asked for again, so an
        // older answer never overwrites a newer one.
        quint64 generation = 0;
    };

    void make(Entry& entry);
    void watch(const QString& path);

    Thumbnails& m_maker;
    QHash<QUuid, Entry> m_entries;
    QFileSystemWatcher m_watcher;
    QThreadPool m_pool;
    quint64 m_generation = 0;
};
