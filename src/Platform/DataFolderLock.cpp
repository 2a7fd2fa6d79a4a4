#include "Platform/DataFolderLock.h"

#include "Platform/AppPaths.h"

#include <QByteArray>
#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

QString systemError(int code)
{
    return QString::fromLocal8Bit(std::strerror(code));
}

// The process a lock file names; 0 when it names none (empty, cut short,
// garbage).
qint64 namedPid(int descriptor)
{
    char text[32] = {};
    const ssize_t got = ::pread(descriptor, text, sizeof text - 1, 0);
    if (got <= 0)
        return 0;
    bool ok = false;
    const qint64 pid = QByteArray(text, int(got)).split('\n').value(0).trimmed().toLongLong(&ok);
    return ok && pid > 0 ? pid : 0;
}

} // namespace

DataFolderLock::DataFolderLock(const QStringList& folders)
    : m_folders(folders)
{
}

DataFolderLock::~DataFolderLock()
{
    release();
}

QString DataFolderLock::lockPath(const QString& folder)
{
    return folder + QStringLiteral("/kivo.lock");
}

void DataFolderLock::release()
{
    for (const int descriptor : m_descriptors)
        ::close(descriptor); // closing the last handle lets go of the flock
    m_descriptors.clear();
}

DataFolderLock::Outcome DataFolderLock::acquire()
{
    release();
    m_blocked.clear();
    m_holderPid = 0;
    m_error.clear();
    m_outcome = Outcome::Held;
    const auto stop = [this](const QString& folder, Outcome outcome, int code) {
        m_blocked = folder;
        m_outcome = outcome;
        if (outcome == Outcome::Unwritable)
            m_error = systemError(code);
        release();
        return outcome;
    };
    for (const QString& folder : m_folders) {
        AppPaths::ensureFolder(folder);
        const QByteArray path = QFile::encodeName(lockPath(folder));
        int descriptor = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
        const bool writable = descriptor >= 0;
        const int createError = errno;
        // On a read-only folder a lock file made earlier still serves: a
        // flock needs no write access.
        if (!writable && (createError == EROFS || createError == EACCES))
            descriptor = ::open(path.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (descriptor < 0)
            return stop(folder, Outcome::Unwritable, createError);
        if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
            const int code = errno;
            m_holderPid = code == EWOULDBLOCK ? namedPid(descriptor) : 0;
            ::close(descriptor);
            return stop(folder, code == EWOULDBLOCK ? Outcome::Busy : Outcome::Unwritable, code);
        }
        m_descriptors.push_back(descriptor);
        // Whatever a holder before left in the file is replaced by this
        // process's number, on the disk before the lock counts. Should that
        // fail (a full disk), the lock holds all the same: only the message a
        // second launch gives lacks the number.
        const QByteArray text = QByteArray::number(qint64(::getpid())) + '\n';
        if (writable && ::ftruncate(descriptor, 0) == 0
            && ::pwrite(descriptor, text.constData(), size_t(text.size()), 0) == ssize_t(text.size()))
            ::fsync(descriptor);
    }
    return Outcome::Held;
}

QString DataFolderLock::explanation() const
{
    switch (m_outcome) {
    case Outcome::Held:
        return {};
    case Outcome::Busy:
        return m_holderPid > 0 ? QStringLiteral("another Kivo (process %1) is using %2").arg(m_holderPid).arg(m_blocked)
                               : QStringLiteral("another Kivo is using %1").arg(m_blocked);
    case Outcome::Unwritable:
        return QStringLiteral("cannot write the lock file in %1: %2").arg(m_blocked, m_error);
    }
    return {};
}
