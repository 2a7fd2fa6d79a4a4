#pragma once

#include <QDateTime>
#include <QFileSystemWatcher>
#include <QObject>
#include <QStringList>
#include <functional>

// Tells when the files of a few sources change: each source (a file or a
// folder), its parent folder (so a source that appears later is seen), the
// folders directly inside a source folder (the collections of a vdir store,
// whose items change inside them) and, while they are few, the files in
// those folders (a file rewritten in place changes no folder). The list of sources is asked again after
// every change, so new collections are watched from then on. Every walk,
// the first one too, runs on a background thread (BackgroundJobs), not the
// calling one: a folder of many files takes tens of milliseconds to walk.
// What a walk after a change newly watches counts as changed; so does, after
// the first walk, anything modified since shortly before the watcher was
// made, as nothing watched it yet.
class FolderWatcher : public QObject
{
    Q_OBJECT
public:
    using SourcesProvider = std::function<QStringList()>;

    explicit FolderWatcher(SourcesProvider sources, QObject* parent = nullptr);

    // Reads the sources again (on the calling thread) and adjusts what is
    // watched once the walk of their folders is done.
    void rewatch();
    // Nothing is watched until the first walk is done (watching()).
    QStringList watchedPaths() const;

Q_SIGNALS:
    // Something under the sources changed; bursts are not merged.
    void changed();
    // What is watched was adjusted after a walk.
    void watching();

private:
    // The sources, their parents, collections and first files.
    static QStringList wantedPaths(const QStringList& sources);
    // afterChange: the walk followed a change, not the first one.
    void watch(const QStringList& wanted, bool afterChange);
    void walk(bool afterChange);
    // Says changed() when a path now watched was modified since m_madeAt.
    void catchUpOnFirstWalk(const QStringList& watched);

    SourcesProvider m_sources;
    QFileSystemWatcher m_watcher;
    QDateTime m_madeAt;
    bool m_walking = false;
    bool m_walkAgain = false;
};
