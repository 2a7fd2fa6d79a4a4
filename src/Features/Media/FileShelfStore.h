#pragma once

#include "Core/SerialWorker.h"
#include "Features/Media/ShelfItem.h"
#include "State/Setting.h"

#include <QFileSystemWatcher>
#include <QHash>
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
// A shelved file is followed as the user and the programs handle it: a
// file saved over (a new file written and renamed into place, as editors
// save) is still found by its name; a file renamed or moved is looked for
// by its identity, in its old folder first and then below the home folder,
// and shows its new name. Only a file found nowhere leaves the shelf.
//
// Main thread only.
class FileShelfStore : public QObject
{
    Q_OBJECT
public:
    static constexpr int maxItems = 24;
    static inline const Setting<QByteArray> storageRow {QStringLiteral("zelt.fileShelf.items"), {}};

    // Without a thumbnail maker the tiles show no pictures.
    // Where a file that left its folder is looked for, after its old folder
    // and the one above: the home folder unless given.
    FileShelfStore(Defaults& defaults, const PreferencesStore& prefs, Clock& clock, FileManager& files,
        Thumbnails* thumbnails, std::function<void()> refreshLayout, QObject* parent = nullptr,
        QStringList searchPlaces = {});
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
    // The item's file while a file stands under its name.
    std::optional<QString> pathFor(const ShelfItem& item) const;
    // Both look for a file that left its name first, and take the item off
    // the shelf when it is found nowhere.
    void open(const ShelfItem& item);
    void reveal(const ShelfItem& item);

    // Until the files looked for are found or given up (tests).
    void waitForSearches();
    // Entries read at most in one search for a file.
    static constexpr int searchBudget = 200000;

    // The tile's picture of the item's file; null until one is made.
    QImage thumbnail(const ShelfItem& item) const;
    // The pictures, announced with thumbnailsChanged(); null without a maker.
    ShelfThumbnails* thumbnails() const { return m_thumbnails.get(); }

Q_SIGNALS:
    void itemsChanged();
    void thumbnailsChanged();

private:
    enum class Then { nothing, open, reveal };

    void save();
    // Saves, follows with the pictures and announces the change.
    void changed();
    // The item's file is not under its name: it is looked for off the main
    // thread, then `then` is done with it.
    void search(const QUuid& id, Then then = Then::nothing);
    void searched(const QUuid& id, const std::optional<QString>& found);
    // Something happened in a folder that holds shelved files.
    void folderChanged(const QString& folder);
    void watchFolders();
    Defaults& m_defaults;
    const PreferencesStore& m_prefs;
    Clock& m_clock;
    FileManager& m_files;
    std::function<void()> m_refreshLayout;
    QList<ShelfItem> m_items;
    std::unique_ptr<ShelfThumbnails> m_thumbnails;
    bool m_started = false;
    QStringList m_searchPlaces;
    QFileSystemWatcher m_folders;
    // The items looked for now, and what follows once found.
    QHash<QUuid, Then> m_searching;
    SerialWorker m_searches;
};
