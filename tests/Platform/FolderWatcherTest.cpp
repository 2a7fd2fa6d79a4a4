#include "Platform/FolderWatcher.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

namespace {

// Dates the paths an hour back, so only what a test changes afterwards
// counts as new.
void ageAnHour(const QStringList& paths)
{
    const timespec hourAgo {::time(nullptr) - 3600, 0};
    const timespec times[2] = {hourAgo, hourAgo};
    for (const QString& path : paths)
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0) << path.toStdString();
}

// A vdir store with one collection holding one event, all last changed an
// hour ago, and a watcher over it counting its changes.
struct WatchedStore {
    WatchedStore()
        : store(home.filePath(QStringLiteral("calendars")))
        , event(store + QStringLiteral("/work/meeting.ics"))
    {
        QDir().mkpath(store + QStringLiteral("/work"));
        QFile file(event);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.close();
        ageAnHour({home.path(), store, store + QStringLiteral("/work"), event});
        watcher = std::make_unique<FolderWatcher>([this] { return QStringList {store}; });
        QObject::connect(watcher.get(), &FolderWatcher::changed, [this] { ++changed; });
    }
    QTemporaryDir home;
    QString store;
    QString event;
    std::unique_ptr<FolderWatcher> watcher;
    int changed = 0;
};

} // namespace

TEST(FolderWatcher, WatchesTheCollectionsOfAStoreAndTakesInNewOnes)
{
    WatchedStore fixture;
    const QString& store = fixture.store;
    const QTemporaryDir& home = fixture.home;
    FolderWatcher& watcher = *fixture.watcher;
    int& changed = fixture.changed;
    // A folder of many files takes long to walk: the first walk, too, runs
    // away from the calling (main) thread.
    EXPECT_TRUE(watcher.watchedPaths().isEmpty()) << "the first walk held up the caller";
    ASSERT_TRUE(waitUntil([&] { return !watcher.watchedPaths().isEmpty(); }));
    const QStringList first = watcher.watchedPaths();
    for (const QString& path : {store, home.path(), store + QStringLiteral("/work"), fixture.event})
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

TEST(FolderWatcher, AChangeMadeBeforeTheFirstWalkEndsIsStillReported)
{
    // Nothing watches the files until the first walk is done; what changes
    // meanwhile must not go unnoticed until some later change.
    struct Case {
        const char* name;
        bool rewriteInPlace; // else a new file in the collection
    };
    const Case cases[] = {{"a new file", false}, {"a file written in place", true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WatchedStore fixture;
        QFile file(c.rewriteInPlace ? fixture.event : fixture.store + QStringLiteral("/work/new.ics"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append));
        file.write("BEGIN:VCALENDAR\r\n");
        file.close();
        EXPECT_TRUE(waitUntil([&] { return fixture.changed > 0; }));
    }
}
