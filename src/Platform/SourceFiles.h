#pragma once

#include <QSet>
#include <QStringList>
#include <limits>

// The files a list of sources stands for, as address books and calendars
// keep them: a source is a file, or a folder whose files are taken and
// whose subfolders (collections) are walked to a set depth. Each file is
// taken once, in source order; within a folder its own files come first, by
// name, then its subfolders' files, subfolder by subfolder in name order.
class SourceFiles
{
public:
    struct Walk {
        QStringList suffixes; // the files wanted, compared without case
        int maxDepth = 2; // a source folder is depth 1
        // Per folder: one that holds a flood of entries is cut short, so it
        // never stalls the walk nor leaves the other folders without room.
        int maxFilesPerFolder = std::numeric_limits<int>::max();
        int maxSubfolders = std::numeric_limits<int>::max();
    };

    explicit SourceFiles(Walk walk);

    // A file or folder source; a path that is neither is passed over.
    void addSource(const QString& source);
    // An entry taken as it is (an address, say), once.
    void addEntry(const QString& entry);

    const QStringList& files() const { return m_files; }

private:
    void collect(const QString& folder, int depth);

    Walk m_walk;
    QStringList m_files;
    QSet<QString> m_seen;
};
