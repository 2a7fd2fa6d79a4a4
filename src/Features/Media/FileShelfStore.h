#pragma once

#include "Features/Media/ShelfItem.h"

#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

class Clock;
class Defaults;
class FileManager;
class PreferencesStore;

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
    static const QString& storageKey();

    FileShelfStore(Defaults& defaults, const PreferencesStore& prefs, Clock& clock, FileManager& files,
        std::function<void()> refreshLayout, QObject* parent = nullptr);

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

Q_SIGNALS:
    void itemsChanged();

private:
    void save();

    Defaults& m_defaults;
    const PreferencesStore& m_prefs;
    Clock& m_clock;
    FileManager& m_files;
    std::function<void()> m_refreshLayout;
    QList<ShelfItem> m_items;
    bool m_started = false;
};
