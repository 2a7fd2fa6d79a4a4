#include "Platform/FolderWatcher.h"

#include <QDir>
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

} // namespace

void FolderWatcher::rewatch()
{
    QStringList wanted;
    QStringList files;
    const auto addFiles = [&files](const QString& folder) {
        const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo& entry : entries) {
            if (files.size() >= kMaxWatchedFiles)
                return;
            files.append(entry.absoluteFilePath());
        }
    };
    for (const QString& source : m_sources ? m_sources() : QStringList()) {
        const QFileInfo info(source);
        if (info.exists())
            wanted.append(info.absoluteFilePath());
        if (info.dir().exists())
            wanted.append(info.dir().absolutePath());
        if (info.isDir()) {
            addFiles(source);
            const QFileInfoList inside
                = QDir(source).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
            for (const QFileInfo& folder : inside) {
                wanted.append(folder.absoluteFilePath());
                addFiles(folder.absoluteFilePath());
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
