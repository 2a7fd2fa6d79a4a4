/*
 * Turns events on the store's file and folder into one delayed reload: each event restarts a
 * timer, whose timeout renews the watch, rereads the store and signals the keys that differ.
 */
#include "Platform/DefaultsWatcher.h"

#include "Platform/AppPaths.h"
#include "Platform/Defaults.h"

#include <QFileInfo>

namespace {
constexpr int kSettleMilliseconds = 50;
}

DefaultsWatcher::DefaultsWatcher(Defaults& defaults, QObject* parent)
    : QObject(parent)
    , m_defaults(defaults)
{
    m_settle.setSingleShot(true);
    // Events 30 ms apart keep restarting the wait, so the reload comes 50 ms after the last.
    m_settle.setInterval(kSettleMilliseconds);
    connect(&m_settle, &QTimer::timeout, this, [this] { reloadNow(); });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, &m_settle, qOverload<>(&QTimer::start));
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, &m_settle, qOverload<>(&QTimer::start));
    watch();
}

void DefaultsWatcher::watch()
{
    // A store kept in memory only has no file to watch.
    if (m_defaults.filePath().isEmpty())
        return;
    const QFileInfo file(m_defaults.filePath());
    AppPaths::ensureFolder(file.absolutePath());
    if (!m_watcher.directories().contains(file.absolutePath()))
        m_watcher.addPath(file.absolutePath());
    // A renamed-over file is a new file: watch it again each time.
    if (file.exists() && !m_watcher.files().contains(file.absoluteFilePath()))
        m_watcher.addPath(file.absoluteFilePath());
}

QStringList DefaultsWatcher::reloadNow()
{
    // Renewed before reading, so a file replaced during the read still raises an event.
    watch();
    const QStringList keys = m_defaults.reload();
    if (!keys.isEmpty())
        Q_EMIT changed(keys);
    return keys;
}
