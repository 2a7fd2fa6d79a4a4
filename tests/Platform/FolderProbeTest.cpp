#include "Platform/FolderProbe.h"
#include "support/FolderPermissions.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

TEST(FolderProbe, TellsAFolderThatTakesWritesFromOneThatDoesNot)
{
    QTemporaryDir home;
    EXPECT_EQ(FolderProbe::writeProblem(home.path()), std::nullopt);
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty())
        << "the probe left a file behind";

    EXPECT_EQ(FolderProbe::writeProblem(home.filePath(QStringLiteral("missing"))),
        QString::fromLocal8Bit(std::strerror(ENOENT)));
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_PASSES_WHERE_FOLDER_PERMISSIONS_HOLD(
        [&] { EXPECT_EQ(FolderProbe::writeProblem(home.path()), QString::fromLocal8Bit(std::strerror(EACCES))); });
    QFile::setPermissions(home.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST(FolderProbe, AFullDiskIsAProblemToo)
{
    // A file size limit makes the probe's write fail as a full disk does,
    // for any user.
    QTemporaryDir home;
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit tiny {512, 512};
        ::setrlimit(RLIMIT_FSIZE, &tiny);
        const std::optional<QString> problem = FolderProbe::writeProblem(home.path());
        ::_exit(problem == QString::fromLocal8Bit(std::strerror(EFBIG)) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}
