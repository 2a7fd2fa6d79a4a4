#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

// What tells whether a file is still the one seen before: its inode, size
// and modification time. Another program's rewrite (a new file renamed into
// place, or the same one written over) changes it.
class FileIdentity
{
public:
    // The file's identity as comparable text; empty when it is missing.
    static QByteArray of(const QString& path);

    // The file's device and inode: which file a path names, whatever its
    // content. None when the path names nothing.
    struct Node {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Node&) const = default;
    };
    static std::optional<Node> node(const QString& path);

    // Where the file `node` is now, looked for in `places` in turn and the
    // folders below them (on the same device, links not followed, hidden
    // folders below a place left out), reading at most `budget` entries.
    // None when it is not found within that. Blocking: off the main thread.
    static std::optional<QString> find(const Node& node, const QStringList& places, int budget);
};
