#pragma once

#include <QLockFile>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// Keeps a second Kivo off the folders this one writes (the settings and the
// usage database) for as long as it lives. The single-instance socket
// normally sends a second launch away; this guard holds even when that
// socket fails, so two instances never write the same files.
//
// Each folder gets a lock file ("kivo.lock") naming the process that holds
// it; a lock left by a process that died is taken over.
class DataFolderLock
{
public:
    explicit DataFolderLock(const QStringList& folders);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // True when every folder is now held here; false, holding none of them,
    // when a running process holds one (blockedFolder() names it).
    bool acquire();
    QString blockedFolder() const { return m_blocked; }

    static QString lockPath(const QString& folder);

private:
    QStringList m_folders;
    std::vector<std::unique_ptr<QLockFile>> m_locks;
    QString m_blocked;
};
