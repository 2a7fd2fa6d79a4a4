/*
 * Checks the lock that reserves a set of data folders for one holder: who gets it, what a refused
 * holder can report, and when a leftover lock file is taken over. A refused object stays usable
 * and can call acquire again once the other holder is gone. Rival holders are second objects in
 * this process or forked children. The children leave through _exit, so no destructor releases
 * their lock for them and they never run on into the rest of the tests.
 */
#include "Platform/DataFolderLock.h"
#include "support/FolderPermissions.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir home;
    const QStringList folders {home.filePath(QStringLiteral("config")), home.filePath(QStringLiteral("data"))};
    // Held by pointer so that the lock can be released in mid-test while the second object lives
    // on.
    auto first = std::make_unique<DataFolderLock>(folders);
    ASSERT_EQ(first->acquire(), DataFolderLock::Outcome::Held);

    DataFolderLock second(folders);
    // The refusal applies between two objects of one process as well, which is why the holder's
    // pid is this test's own.
    EXPECT_EQ(second.acquire(), DataFolderLock::Outcome::Busy);
    EXPECT_EQ(second.blockedFolder(), folders.first());
    EXPECT_EQ(second.holderPid(), qint64(::getpid()));
    EXPECT_EQ(second.explanation(),
        QStringLiteral("another Kivo (process %1) is using %2").arg(::getpid()).arg(folders.first()));
    // Sharing only one of the folders is enough to be refused.
    DataFolderLock overlapping({home.filePath(QStringLiteral("other")), folders.last()});
    EXPECT_EQ(overlapping.acquire(), DataFolderLock::Outcome::Busy);
    // The free folder stands first in this list, so the name reported must be that of the folder
    // in conflict and not simply the first one.
    EXPECT_EQ(overlapping.blockedFolder(), folders.last());

    first.reset();
    EXPECT_EQ(second.acquire(), DataFolderLock::Outcome::Held);
}

TEST(DataFolderLock, ALockLeftByAProcessThatDiedIsTakenOver)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data"));
    // The temporary is destroyed at the end of this statement, so the lock is free again before
    // the child asks for it.
    DataFolderLock(QStringList {folder}).acquire(); // makes the folder
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Takes the lock and dies without letting go, as a crash would.
        QLockFile lock(DataFolderLock::lockPath(folder));
        // Zero keeps QLockFile from treating a lock as stale because of its age.
        lock.setStaleLockTime(0);
        ::_exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    // The child has to be reaped first, as an unreaped process still occupies its pid.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Without a file left behind, the takeover below would prove nothing.
    ASSERT_TRUE(QFile::exists(DataFolderLock::lockPath(folder)));

    DataFolderLock after({folder});
    EXPECT_EQ(after.acquire(), DataFolderLock::Outcome::Held);
}

TEST(DataFolderLock, ALockFileNobodyHoldsIsTakenOverWhateverItHolds)
{
    // What a crash or a full disk can leave behind: nothing, half a number,
    // garbage, the number of a process that is gone (or of one that lives on
    // but no longer holds the lock, here this very test).
    const QByteArray leftovers[]
        = {"", "12", "\xff\xfe garbage\n", "999999999\n", QByteArray::number(qint64(::getpid())) + "\n"};
    for (const QByteArray& leftover : leftovers) {
        QTemporaryDir home;
        const QString folder = home.filePath(QStringLiteral("data"));
        // The folder is made by hand because the leftover file must be there before the first
        // acquire.
        QDir().mkpath(folder);
        QFile file(DataFolderLock::lockPath(folder));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(leftover);
        file.close();

        DataFolderLock lock({folder});
        EXPECT_EQ(lock.acquire(), DataFolderLock::Outcome::Held) << leftover.toHex().constData();
        // Read while the lock is still held. The exact comparison also shows that the old content
        // is gone, with no tail of a longer leftover behind the new pid.
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), QByteArray::number(qint64(::getpid())) + "\n") << "the holder is named";
    }
}

TEST(DataFolderLock, ALiveHolderInAnotherProcessIsNamedInTheRefusal)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data"));
    // One pipe for each direction: the child reports that it holds the lock, and the parent later
    // tells it to leave.
    int toChild[2];
    int fromChild[2];
    ASSERT_EQ(::pipe(toChild), 0);
    ASSERT_EQ(::pipe(fromChild), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Holds the lock until the parent says so.
        DataFolderLock lock({folder});
        const char held = lock.acquire() == DataFolderLock::Outcome::Held ? 'y' : 'n';
        (void)!::write(fromChild[1], &held, 1);
        char go = 0;
        (void)!::read(toChild[0], &go, 1);
        ::_exit(0);
    }
    char held = 0;
    // Blocks until the child has tried to take the lock, so the refusal below does not depend on
    // timing.
    ASSERT_EQ(::read(fromChild[0], &held, 1), 1);
    ASSERT_EQ(held, 'y');

    DataFolderLock second({folder});
    EXPECT_EQ(second.acquire(), DataFolderLock::Outcome::Busy);
    EXPECT_EQ(second.holderPid(), qint64(child));
    EXPECT_TRUE(second.explanation().contains(QString::number(child)));

    const char go = 'x';
    ASSERT_EQ(::write(toChild[1], &go, 1), 1);
    int status = 0;
    // Waiting for the exit makes sure that the lock is free before the second attempt.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_EQ(second.acquire(), DataFolderLock::Outcome::Held) << "a holder that exited lets go";
    for (const int fd : {toChild[0], toChild[1], fromChild[0], fromChild[1]})
        ::close(fd);
}

TEST(DataFolderLock, AFolderWhereNoLockFileCanBeMadeSaysWhy)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data"));
    QDir().mkpath(folder);
    // Without write permission no file can be created, while the execute bit still lets the folder
    // be entered. The error to expect is therefore EACCES.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_PASSES_WHERE_FOLDER_PERMISSIONS_HOLD([&] {
        DataFolderLock lock({folder});
        EXPECT_EQ(lock.acquire(), DataFolderLock::Outcome::Unwritable);
        EXPECT_EQ(lock.explanation(),
            QStringLiteral("cannot write the lock file in %1: %2")
                .arg(folder, QString::fromLocal8Bit(std::strerror(EACCES))));
    });
    // Write access is given back so that removing the temporary folder can delete whatever lies
    // inside.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
