#include "Platform/FolderWatcher.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

FolderWatcher::FolderWatcher(SourcesProvider sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
{
    const auto onChange = [this] {
        rewatch();
        Q_EMIT changed();
    };
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, onChange);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, onChange);
    rewatch();
}

QStringList FolderWatcher::watchedPaths() const
{
    return m_watcher.files() + m_watcher.directories();
}

namespace {

// Folders report files added, removed or renamed, but not a file written in
// place; the files themselves are watched too, as long as there are few.
constexpr int kMaxWatchedFiles = 256;
// Collections of one source folder; a vdir store has a handful.
constexpr int kMaxWatchedFolders = 256;

} // namespace

void FolderWatcher::rewatch()
{
    QStringList wanted;
    QStringList files;
    // Walked, not listed, and only as far as needed: this runs on the main
    // thread at every change, and a source may hold a flood of files.
    const auto addFiles = [&files](const QString& folder) {
        QDirIterator walk(folder, QDir::Files | QDir::Hidden);
        QStringList found;
        while (files.size() + found.size() < kMaxWatchedFiles && walk.hasNext())
            found.append(walk.next());
        found.sort();
        files += found;
    };
    for (const QString& source : m_sources ? m_sources() : QStringList()) {
        const QFileInfo info(source);
        if (info.exists())
            wanted.append(info.absoluteFilePath());
        if (info.dir().exists())
            wanted.append(info.dir().absolutePath());
        if (info.isDir()) {
            addFiles(source);
            QDirIterator walk(source, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
            QStringList inside;
            while (inside.size() < kMaxWatchedFolders && walk.hasNext())
                inside.append(walk.next());
            inside.sort();
            for (const QString& folder : std::as_const(inside)) {
                wanted.append(folder);
                addFiles(folder);
            }
        }
    }
    wanted += files;
    wanted.removeDuplicates();
    const QStringList watched = watchedPaths();
    QStringList stale;
    for (const QString& path : watched) {
        if (!wanted.contains(path))
            stale.append(path);
    }
    if (!stale.isEmpty())
        m_watcher.removePaths(stale);
    QStringList fresh;
    for (const QString& path : std::as_const(wanted)) {
        if (!watched.contains(path))
            fresh.append(path);
    }
    if (!fresh.isEmpty())
        m_watcher.addPaths(fresh);
}
