#include "Platform/DataFolderLock.h"

#include <QFile>
#include <QLockFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

TEST(DataFolderLock, ASecondHolderIsRefusedUntilTheFirstLetsGo)
{
    QTemporaryDir home;
    const QStringList folders {home.filePath(QStringLiteral("config")), home.filePath(QStringLiteral("data"))};
    auto first = std::make_unique<DataFolderLock>(folders);
    ASSERT_TRUE(first->acquire());

    DataFolderLock second(folders);
    EXPECT_FALSE(second.acquire());
    EXPECT_EQ(second.blockedFolder(), folders.first());
    // Sharing only one of the folders is enough to be refused.
    DataFolderLock overlapping({home.filePath(QStringLiteral("other")), folders.last()});
    EXPECT_FALSE(overlapping.acquire());
    EXPECT_EQ(overlapping.blockedFolder(), folders.last());

    first.reset();
    EXPECT_TRUE(second.acquire());
}

TEST(DataFolderLock, ALockLeftByAProcessThatDiedIsTakenOver)
{
    QTemporaryDir home;
    const QString folder = home.filePath(QStringLiteral("data"));
    DataFolderLock({folder}).acquire(); // makes the folder
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Takes the lock and dies without letting go, as a crash would.
        QLockFile lock(DataFolderLock::lockPath(folder));
        lock.setStaleLockTime(0);
        ::_exit(lock.tryLock(0) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    ASSERT_TRUE(QFile::exists(DataFolderLock::lockPath(folder)));

    DataFolderLock after({folder});
    EXPECT_TRUE(after.acquire());
}
