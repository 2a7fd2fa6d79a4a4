#include "Platform/FolderWatcher.h"

#include "Core/BackgroundJobs.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>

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
    // The first walk is made here, so whatever changes after construction is
    // seen; the walks after changes run in the background.
    watch(wantedPaths(m_sources ? m_sources() : QStringList()), false);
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
    m_walking = true;
    m_walkAgain = false;
    const QStringList sources = m_sources ? m_sources() : QStringList();
    // The walk runs off the main thread: with many files it takes long
    // enough to be felt, and it runs at every change.
    const QPointer<FolderWatcher> self(this);
    BackgroundJobs::pool().start([self, sources] {
        const QStringList wanted = wantedPaths(sources);
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, wanted] {
                if (self)
                    self->watch(wanted, true);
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
    if (m_walkAgain)
        rewatch();
}
