#pragma once

#include "support/FolderPermissions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <fcntl.h>
#include <functional>
#include <linux/capability.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/syscall.h>
#include <unistd.h>

// Runs a test body in a child process with a user and a mount namespace of
// its own, as the same user: its set-up may mount a small file system (a
// disk that fills up), and the child holds no capabilities once the body
// runs, so even root meets file permissions there as any user does.
namespace OwnMounts {

inline bool writeProcFile(const char* path, const QByteArray& text)
{
    const int fd = ::open(path, O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const bool written = ::write(fd, text.constData(), size_t(text.size())) == text.size();
    ::close(fd);
    return written;
}

// A tmpfs of `bytes` at `path`, seen by this process only; false where it
// cannot be had.
inline bool mountSmallDisk(const QString& path, qint64 bytes)
{
    QDir().mkpath(path);
    const QByteArray options = "size=" + QByteArray::number(bytes) + ",mode=0700";
    return ::mount("tmpfs", QFile::encodeName(path).constData(), "tmpfs", 0, options.constData()) == 0;
}

inline bool dropCapabilities()
{
    __user_cap_header_struct header {_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] {};
    return ::syscall(SYS_capset, &header, data) == 0;
}

// setup runs with the power to mount (say mountSmallDisk), body without any.
inline FolderPermissionsRun run(const std::function<bool()>& setup, const std::function<void()>& body)
{
    const uid_t uid = ::getuid();
    const gid_t gid = ::getgid();
    const auto prepare = [&] {
        return ::unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0 && writeProcFile("/proc/self/setgroups", "deny")
            && writeProcFile("/proc/self/uid_map", QByteArray::number(uid) + ' ' + QByteArray::number(uid) + " 1")
            && writeProcFile("/proc/self/gid_map", QByteArray::number(gid) + ' ' + QByteArray::number(gid) + " 1")
            && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 && setup() && dropCapabilities();
    };
    return runInChildProcess(prepare, body);
}

} // namespace OwnMounts

// The check around it: skipped where no such run can be made.
#define EXPECT_PASSES_WITH_OWN_MOUNTS(setup, body)                                                                     \
    do {                                                                                                               \
        const FolderPermissionsRun run_ = OwnMounts::run(setup, body);                                                 \
        if (run_ == FolderPermissionsRun::Unavailable)                                                                 \
            GTEST_SKIP() << "no user and mount namespace of its own to run in";                                        \
        EXPECT_EQ(run_, FolderPermissionsRun::Passed);                                                                 \
    } while (false)
