#pragma once

#include <QByteArray>
#include <QString>

// What tells whether a file is still the one seen before: its inode, size
// and modification time. Another program's rewrite (a new file renamed into
// place, or the same one written over) changes it.
class FileIdentity
{
public:
    // The file's identity as comparable text; empty when it is missing.
    static QByteArray of(const QString& path);
};
