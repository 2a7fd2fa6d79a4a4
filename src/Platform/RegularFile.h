#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QFile;

// Opens files whose names come from outside (a document, another program's
// metadata, a settings file) only when they are regular files. A FIFO, a
// device or a socket under such a name would block a reader for good or
// stream without end; the check runs on the opened descriptor, so a name
// swapped for one between a check and the open cannot slip through, and the
// open itself never waits for a writer.
class RegularFile
{
public:
    enum class Problem {
        None,
        Missing, // no such file, or no permission to read it
        NotRegular, // a folder, FIFO, device or socket
        TooLarge, // more bytes than the caller's limit
        Unreadable, // a read failed part way
    };

    // Opens `path` for reading into `file` when it names a regular file
    // (symbolic links are followed). On failure `file` stays closed.
    static bool open(QFile& file, const QString& path, Problem* problem = nullptr);
    // The whole content of the regular file `path`, when it holds at most
    // `limit` bytes. A file that grows while it is read counts as too large.
    static std::optional<QByteArray> read(const QString& path, qint64 limit, Problem* problem = nullptr);
};
