#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <functional>

// Tells when the files of a few sources change: each source (a file or a
// folder), its parent folder (so a source that appears later is seen), the
// folders directly inside a source folder (the collections of a vdir store,
// whose items change inside them) and, while they are few, the files in
// those folders (a file rewritten in place changes no folder). The list of sources is asked again after
// every change, so new collections are watched from then on. The walks after a
// change run on a background thread (BackgroundJobs), not the calling one;
// what they newly watch counts as changed.
class FolderWatcher : public QObject
{
    Q_OBJECT
public:
    using SourcesProvider = std::function<QStringList()>;

    explicit FolderWatcher(SourcesProvider sources, QObject* parent = nullptr);

    // Reads the sources again (on the calling thread) and adjusts what is
    // watched once the walk of their folders is done.
    void rewatch();
    QStringList watchedPaths() const;

Q_SIGNALS:
    // Something under the sources changed; bursts are not merged.
    void changed();
    // What is watched was adjusted after a walk.
    void watching();

private:
    // The sources, their parents, collections and first files.
    static QStringList wantedPaths(const QStringList& sources);
    // afterChange: the walk followed a change (and ran in the background).
    void watch(const QStringList& wanted, bool afterChange);

    SourcesProvider m_sources;
    QFileSystemWatcher m_watcher;
    bool m_walking = false;
    bool m_walkAgain = false;
};
