#include "Platform/FolderWatcher.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(FolderWatcher, WatchesTheCollectionsOfAStoreAndTakesInNewOnes)
{
    QTemporaryDir home;
    const QString store = home.filePath(QStringLiteral("calendars"));
    QDir().mkpath(store + QStringLiteral("/work"));
    QFile event(store + QStringLiteral("/work/meeting.ics"));
    ASSERT_TRUE(event.open(QIODevice::WriteOnly));
    event.close();

    // Watched from construction on, so nothing changed after it is missed.
    FolderWatcher watcher([store] { return QStringList {store}; });
    int changed = 0;
    QObject::connect(&watcher, &FolderWatcher::changed, [&changed] { ++changed; });
    const QStringList first = watcher.watchedPaths();
    for (const QString& path : {store, home.path(), store + QStringLiteral("/work"), event.fileName()})
        EXPECT_TRUE(first.contains(path)) << path.toStdString();

    // A collection made later is seen by the store's own watch and watched
    // from then on (after a walk in the background), with its files.
    QDir().mkpath(store + QStringLiteral("/home"));
    ASSERT_TRUE(waitUntil([&] { return changed >= 1; }));
    EXPECT_TRUE(waitUntil([&] { return watcher.watchedPaths().contains(store + QStringLiteral("/home")); }));
    const int before = changed;
    QFile note(store + QStringLiteral("/home/dentist.ics"));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    EXPECT_TRUE(waitUntil([&] { return changed > before; })) << "a file in the new collection went unnoticed";

    // A collection that goes away is no longer watched.
    QDir(store + QStringLiteral("/work")).removeRecursively();
    EXPECT_TRUE(waitUntil([&] { return !watcher.watchedPaths().contains(store + QStringLiteral("/work")); }));
}
