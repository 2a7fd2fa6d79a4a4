#include "Platform/FolderWatcher.h"

#include "Core/BackgroundJobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

#include <algorithm>

namespace {

// Folders report files added, removed or renamed, but not a file written in
// place; the files themselves are watched too, as long as there are few.
constexpr int kMaxWatchedFiles = 256;
// Collections of one source folder; a vdir store has a handful.
constexpr int kMaxWatchedFolders = 256;

// Modification times are compared with the clock of the moment the watcher
// was made, less this much: file systems that keep times in whole seconds
// (or two) would otherwise hide a change made just after.
constexpr int kModifiedSlackSeconds = 2;

} // namespace

FolderWatcher::FolderWatcher(SourcesProvider sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_madeAt(QDateTime::currentDateTimeUtc().addSecs(-kModifiedSlackSeconds))
{
    const auto onChange = [this] {
        rewatch();
        Q_EMIT changed();
    };
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, onChange);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, onChange);
    walk(false);
}

QStringList FolderWatcher::watchedPaths() const
{
    return m_watcher.files() + m_watcher.directories();
}

QStringList FolderWatcher::wantedPaths(const QStringList& sources)
{
    QStringList wanted;
    QStringList files;
    // Walked, not listed, and only as far as needed: a source may hold a
    // flood of files.
    const auto addFiles = [&files](const QString& folder) {
        QDirIterator walk(folder, QDir::Files | QDir::Hidden);
        QStringList found;
        while (files.size() + found.size() < kMaxWatchedFiles && walk.hasNext())
            found.append(walk.next());
        found.sort();
        files += found;
    };
    for (const QString& source : sources) {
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
    return wanted;
}

void FolderWatcher::rewatch()
{
    // A burst of changes gives one more walk after the one running, not one
    // each.
    if (m_walking) {
        m_walkAgain = true;
        return;
    }
    walk(true);
}

void FolderWatcher::walk(bool afterChange)
{
    m_walking = true;
    m_walkAgain = false;
    const QStringList sources = m_sources ? m_sources() : QStringList();
    // The walk runs off the main thread: with many files it takes long
    // enough to be felt, and it runs at start and at every change.
    const QPointer<FolderWatcher> self(this);
    BackgroundJobs::pool().start([self, sources, afterChange] {
        const QStringList wanted = wantedPaths(sources);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, wanted, afterChange] {
                if (self)
                    self->watch(wanted, afterChange);
            },
            Qt::QueuedConnection);
    });
}

void FolderWatcher::catchUpOnFirstWalk(const QStringList& watched)
{
    // Run once the paths are watched, so a change is either seen here or
    // reported by the watch.
    const QPointer<FolderWatcher> self(this);
    BackgroundJobs::pool().start([self, watched, since = m_madeAt] {
        const bool modified = std::any_of(watched.begin(), watched.end(), [&since](const QString& path) {
            const QFileInfo info(path);
            return info.exists() && info.lastModified().toUTC() >= since;
        });
        if (!modified)
            return;
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self] {
                if (self)
                    Q_EMIT self->changed();
            },
            Qt::QueuedConnection);
    });
}

void FolderWatcher::watch(const QStringList& wanted, bool afterChange)
{
    m_walking = false;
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
    Q_EMIT watching();
    // A folder or file watched only now may have changed while the walk ran,
    // before anything watched it.
    if (afterChange && !fresh.isEmpty())
        Q_EMIT changed();
    if (!afterChange && !wanted.isEmpty())
        catchUpOnFirstWalk(wanted);
    if (m_walkAgain)
        rewatch();
}
