#include "Platform/SourceFiles.h"

#include <QDirIterator>
#include <QFileInfo>
#include <algorithm>

SourceFiles::SourceFiles(Walk walk)
    : m_walk(std::move(walk))
{
}

void SourceFiles::addSource(const QString& source)
{
    const QFileInfo info(source);
    if (info.isDir())
        collect(info.absoluteFilePath(), 1);
    else if (info.isFile())
        addEntry(info.absoluteFilePath());
}

void SourceFiles::addEntry(const QString& entry)
{
    if (m_seen.contains(entry))
        return;
    m_seen.insert(entry);
    m_files.append(entry);
}

void SourceFiles::collect(const QString& folder, int depth)
{
    // Walked, not listed: a folder of a few hundred thousand files is never
    // held or sorted whole, and the walk stops once it has what it takes.
    QStringList found;
    QStringList subfolders;
    const bool descend = depth < m_walk.maxDepth;
    const auto wanted = [this](const QFileInfo& entry) {
        const QString suffix = entry.suffix();
        return std::any_of(m_walk.suffixes.cbegin(), m_walk.suffixes.cend(),
            [&](const QString& one) { return suffix.compare(one, Qt::CaseInsensitive) == 0; });
    };
    QDirIterator walk(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    while (walk.hasNext()) {
        walk.next();
        const QFileInfo entry = walk.fileInfo();
        if (entry.isDir()) {
            if (descend && subfolders.size() < m_walk.maxSubfolders)
                subfolders.append(entry.absoluteFilePath());
        } else if (found.size() < m_walk.maxFilesPerFolder && wanted(entry)) {
            found.append(entry.absoluteFilePath());
        }
        if (found.size() >= m_walk.maxFilesPerFolder && (!descend || subfolders.size() >= m_walk.maxSubfolders))
            break;
    }
    found.sort();
    for (const QString& path : std::as_const(found))
        addEntry(path);
    subfolders.sort();
    for (const QString& subfolder : std::as_const(subfolders))
        collect(subfolder, depth + 1);
}
