#pragma once

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a test body where a folder's permissions hold. Root writes into any
// folder, so for root the body runs in a child process inside a user
// namespace of its own, where root keeps its user id but loses its power
// over the files; an ordinary user runs it in place. The child's failed
// expectations are printed as they happen and fail the test here.
enum class FolderPermissionsRun { Passed, Failed, Unavailable };

// Runs body in a child process once prepare() has succeeded there; the
// child's failed expectations are printed as they happen and fail the run.
// Unavailable when prepare() fails.
inline FolderPermissionsRun runInChildProcess(const std::function<bool()>& prepare, const std::function<void()>& body)
{
    constexpr int unavailable = 77;
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t child = ::fork();
    if (child < 0)
        return FolderPermissionsRun::Unavailable;
    if (child == 0) {
        if (!prepare())
            ::_exit(unavailable);
        body();
        std::fflush(stdout);
        std::fflush(stderr);
        ::_exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return FolderPermissionsRun::Failed;
    if (WEXITSTATUS(status) == unavailable)
        return FolderPermissionsRun::Unavailable;
    return WEXITSTATUS(status) == 0 ? FolderPermissionsRun::Passed : FolderPermissionsRun::Failed;
}

inline FolderPermissionsRun runWhereFolderPermissionsHold(const std::function<void()>& body)
{
    if (::geteuid() != 0) {
        body();
        return ::testing::Test::HasFailure() ? FolderPermissionsRun::Failed : FolderPermissionsRun::Passed;
    }
    return runInChildProcess([] { return ::unshare(CLONE_NEWUSER) == 0; }, body);
}

// The check around it: skipped where no such run can be made.
#define EXPECT_PASSES_WHERE_FOLDER_PERMISSIONS_HOLD(body)                                                              \
    do {                                                                                                               \
        const FolderPermissionsRun run_ = runWhereFolderPermissionsHold(body);                                         \
        if (run_ == FolderPermissionsRun::Unavailable)                                                                 \
            GTEST_SKIP() << "no way to run without root's power over files";                                           \
        EXPECT_EQ(run_, FolderPermissionsRun::Passed);                                                                 \
    } while (false)
