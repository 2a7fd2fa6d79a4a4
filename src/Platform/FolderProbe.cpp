#include "Platform/FolderProbe.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace {

// Enough to need a block of its own on any file system.
constexpr size_t probeBytes = 4096;

QString errnoText(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// A file nobody else sees: unnamed where the file system allows it, else
// named and removed at once.
int openProbe(const QByteArray& folder)
{
    const int unnamed = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR))
        return unnamed;
    QByteArray pattern = folder + "/.kivo-probe-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0)
        ::unlink(pattern.constData());
    return named;
}

} // namespace

std::optional<QString> FolderProbe::writeProblem(const QString& folder)
{
    const int descriptor = openProbe(QFile::encodeName(folder));
    if (descriptor < 0)
        return errnoText(errno);
    const QByteArray block(int(probeBytes), '\0');
    int error = 0;
    // A short write is no error yet; the next one says why it stopped.
    for (size_t written = 0; written < probeBytes && error == 0;) {
        const ssize_t put = ::write(descriptor, block.constData() + written, probeBytes - written);
        if (put > 0)
            written += size_t(put);
        else if (put < 0 && errno != EINTR)
            error = errno;
        else if (put == 0)
            error = ENOSPC;
    }
    if (error == 0 && ::fsync(descriptor) != 0)
        error = errno;
    ::close(descriptor);
    if (error != 0)
        return errnoText(error);
    return std::nullopt;
}
