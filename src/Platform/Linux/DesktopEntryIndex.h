#pragma once

#include "Platform/RunningApp.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The installed applications' .desktop files, for turning what a window says
// of itself (its GTK application id, its WM_CLASS) into an application id, a
// display name and an icon file. Folders are read when first needed and read
// again when one of them changed and a window could not be matched.
class DesktopEntryIndex
{
public:
    // applicationDirs: the "applications" folders, most important first.
    // iconDirs: the folders that hold icon themes and loose pixmaps.
    explicit DesktopEntryIndex(
        const QStringList& applicationDirs = defaultApplicationDirs(), const QStringList& iconDirs = defaultIconDirs());

    // The application behind a window. An entry is matched by the GTK id
    // (its desktop id), then by StartupWMClass, then by a desktop id equal to
    // the class or instance (also as the last dotted part, "org.kde.konsole"
    // for "konsole"). Without an entry the id and name are the GTK id or the
    // class. An empty bundleID means the window names nothing.
    RunningApp match(const QString& gtkApplicationId, const QString& wmInstance, const QString& wmClass);

    // $XDG_DATA_HOME and $XDG_DATA_DIRS, each with "/applications".
    static QStringList defaultApplicationDirs();
    // The same roots with "/icons", then ~/.icons and /usr/share/pixmaps.
    static QStringList defaultIconDirs();

private:
    struct Entry {
        QString id;
        QString name;
        QString icon;
        QString startupWMClass;
    };

    void scan();
    bool foldersChanged() const;
    void scanFolder(const QString& root, const QString& folder);
    std::optional<Entry> parse(const QString& path, const QString& id) const;
    const Entry* find(const QString& gtkApplicationId, const QString& wmInstance, const QString& wmClass) const;
    std::optional<QString> iconFile(const QString& icon) const;

    QStringList m_applicationDirs;
    QStringList m_iconDirs;
    bool m_scanned = false;
    QList<Entry> m_entries;
    QHash<QString, QDateTime> m_folderTimes;
};
