/*
 * Identifies files by what stat() reports and finds a moved file again by device and inode. of()
 * and node() follow symbolic links, while find() compares the entries themselves, so a node taken
 * through a link leads to its target's own path. Paths stay as encoded bytes during the search and
 * become a QString only for the result.
 */
#include "Platform/FileIdentity.h"

#include <QFile>
#include <QSet>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QByteArray FileIdentity::of(const QString& path)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return QByteArray();
    // The separators keep neighbouring numbers apart, so 1 and 23 cannot read like 12 and 3.
    // Nanoseconds are not padded: compare the text for equality, not order.
    return QByteArray::number(qulonglong(info.st_ino)) + ' ' + QByteArray::number(qlonglong(info.st_size)) + ' '
        + QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.'
        + QByteArray::number(qlonglong(info.st_mtim.tv_nsec));
}

std::optional<FileIdentity::Node> FileIdentity::node(const QString& path)
{
    struct stat info {
    };
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return std::nullopt;
    return Node {quint64(info.st_dev), quint64(info.st_ino)};
}

std::optional<QString> FileIdentity::find(const Node& node, const QStringList& places, int budget)
{
    // Breadth first from each place, so a file renamed in its folder or
    // moved next door is found long before the budget runs out. The inode
    // comes with each entry's name; only a candidate is looked at closer.
    QSet<QByteArray> seen;
    std::deque<QByteArray> folders;
    for (const QString& place : places)
        folders.push_back(QFile::encodeName(place));
    while (!folders.empty() && budget > 0) {
        const QByteArray folder = folders.front();
        folders.pop_front();
        if (seen.contains(folder))
            continue;
        seen.insert(folder);
        const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOFOLLOW);
        if (fd < 0)
            continue;
        struct stat here {
        };
        // A folder on another device is not read. Once fdopendir() succeeds it owns fd and
        // closedir() closes it; otherwise fd is closed by hand.
        DIR* dir = ::fstat(fd, &here) == 0 && quint64(here.st_dev) == node.device ? ::fdopendir(fd) : nullptr;
        if (!dir) {
            ::close(fd);
            continue;
        }
        while (const dirent* entry = ::readdir(dir)) {
            if (--budget < 0)
                break;
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            const QByteArray path = folder + '/' + name;
            if (quint64(entry->d_ino) == node.inode) {
                struct stat info {
                };
                if (::lstat(path.constData(), &info) == 0 && quint64(info.st_dev) == node.device
                    && quint64(info.st_ino) == node.inode) {
                    ::closedir(dir);
                    return QFile::decodeName(path);
                }
            }
            // Some file systems give no entry type. Such an entry is queued as well, and
            // O_DIRECTORY turns it away later if it is no folder.
            const bool folderEntry = entry->d_type == DT_DIR || entry->d_type == DT_UNKNOWN;
            if (folderEntry && !name.startsWith('.'))
                folders.push_back(path);
        }
        ::closedir(dir);
    }
    return std::nullopt;
}
