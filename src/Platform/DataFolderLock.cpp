#include "Platform/DataFolderLock.h"

#include "Platform/AppPaths.h"

DataFolderLock::DataFolderLock(const QStringList& folders)
    : m_folders(folders)
{
}

DataFolderLock::~DataFolderLock() = default;

QString DataFolderLock::lockPath(const QString& folder)
{
    return folder + QStringLiteral("/kivo.lock");
}

bool DataFolderLock::acquire()
{
    m_locks.clear();
    m_blocked.clear();
    for (const QString& folder : m_folders) {
        AppPaths::ensureFolder(folder);
        auto lock = std::make_unique<QLockFile>(lockPath(folder));
        // Only a dead holder makes a lock stale, never its age: a Kivo may
        // run for weeks.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0)) {
            m_blocked = folder;
            m_locks.clear();
            return false;
        }
        m_locks.push_back(std::move(lock));
    }
    return true;
}
