#include "Platform/RegularFile.h"

#include <QFile>

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

void report(RegularFile::Problem* problem, RegularFile::Problem value)
{
    if (problem)
        *problem = value;
}

} // namespace

bool RegularFile::open(QFile& file, const QString& path, Problem* problem)
{
    report(problem, Problem::None);
    // Non-blocking, so opening a FIFO with no writer returns at once; the
    // descriptor's type is checked before anything is read from it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        report(problem, Problem::Missing);
        return false;
    }
    struct stat info = {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        report(problem, Problem::NotRegular);
        return false;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        report(problem, Problem::Missing);
        return false;
    }
    return true;
}

std::optional<QByteArray> RegularFile::read(const QString& path, qint64 limit, Problem* problem)
{
    QFile file;
    if (!open(file, path, problem))
        return std::nullopt;
    if (file.size() > limit) {
        report(problem, Problem::TooLarge);
        return std::nullopt;
    }
    // Read up to one byte past the limit, so a file that grew since its
    // size was asked (or whose size the file system does not know) is told
    // apart without reading it whole.
    QByteArray bytes;
    while (bytes.size() <= limit) {
        const QByteArray chunk = file.read(std::min<qint64>(1 << 20, limit + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes.append(chunk);
    }
    if (file.error() != QFileDevice::NoError) {
        report(problem, Problem::Unreadable);
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        report(problem, Problem::TooLarge);
        return std::nullopt;
    }
    return bytes;
}
