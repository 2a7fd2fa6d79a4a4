#pragma once

#include "Features/Media/ShelfItem.h"
#include "State/Setting.h"

#include <QImage>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class Defaults;
class FileManager;
class PreferencesStore;
class ShelfThumbnails;
class Thumbnails;

// The file shelf: files parked for a moment (dropped on the notch), at most
// 24, oldest first. The files themselves are never copied, moved or
// deleted; the shelf keeps where they are and which file each one is.
// Saved in the settings on every change.
//
// Main thread only.
class FileShelfStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxItems = 24;
    static inline const Setting<QByteArray> storageRow {QStringLiteral("zelt.fileShelf.items"), {}};

    // Without a thumbnail maker the tiles show no pictures.
    FileShelfStore(Defaults& defaults, const PreferencesStore& prefs, Clock& clock, FileManager& files,
        Thumbnails* thumbnails, std::function<void()> refreshLayout, QObject* parent = nullptr);
    ~FileShelfStore() override;

    const QList<ShelfItem>& items() const { return m_items; }
    // Drops are taken while the shelf is placed in the notch.
    bool acceptsDrops() const;

    // Once per run: reads the shelf and drops the files that are gone.
    void startOnce();
    // Adds local files that are not on the shelf yet; returns how many.
    int add(const QList<QUrl>& urls);
    void remove(const QUuid& id);
    void clear();
    // The item's file while it is still the same file at the same place.
    std::optional<QString> pathFor(const ShelfItem& item) const;
    // Both take the item off the shelf when its file is gone.
    void open(const ShelfItem& item);
    void reveal(const ShelfItem& item);

    // The tile's picture of the item's file; null until one is made.
    QImage thumbnail(const ShelfItem& item) const;
    // The pictures, announced with thumbnailsChanged(); null without a maker.
    ShelfThumbnails* thumbnails() const { return m_thumbnails.get(); }

Q_SIGNALS:
    void itemsChanged();
    void thumbnailsChanged();

private:
    void save();
    // Saves, follows with the pictures and announces the change.
    void changed();

    Defaults& m_defaults;
    const PreferencesStore& m_prefs;
    Clock& m_clock;
    FileManager& m_files;
    std::function<void()> m_refreshLayout;
    QList<ShelfItem> m_items;
    std::unique_ptr<ShelfThumbnails> m_thumbnails;
    bool m_started = false;
};
