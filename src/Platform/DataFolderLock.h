#pragma once

#include <QString>
#include <QStringList>
#include <vector>

// Keeps a second Kivo off the folders this one writes (the settings and the
// usage database) for as long as it lives. The single-instance socket
// normally sends a second launch away; this guard holds even when that
// socket fails, so two instances never write the same files.
//
// Each folder gets a lock file ("kivo.lock") held with flock(): the kernel
// lets go of it when its holder dies, however it dies, so a lock file left
// behind (empty, cut short, garbage, naming a dead process) is simply taken
// over. The file names the holder's process for the message a second launch
// gives, and that name is on the disk before the lock counts as held.
class DataFolderLock
{
public:
    enum class Outcome {
        Held, // every folder is held here
        Busy, // a running process holds one (holderPid() names it when known)
        Unwritable, // a folder or its lock file cannot be made or written (error() says why)
    };

    explicit DataFolderLock(const QStringList& folders);
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Held when every folder is now held here; otherwise holds none of them,
    // and blockedFolder() names the folder that stopped it.
    Outcome acquire();
    QString blockedFolder() const { return m_blocked; }
    // The process that holds the blocked folder; 0 when it is not known.
    qint64 holderPid() const { return m_holderPid; }
    // The system's text for why the blocked folder is unwritable.
    QString error() const { return m_error; }
    // One line for the log saying what stopped acquire().
    QString explanation() const;

    static QString lockPath(const QString& folder);

private:
    void release();

    QStringList m_folders;
    std::vector<int> m_descriptors;
    QString m_blocked;
    qint64 m_holderPid = 0;
    QString m_error;
    Outcome m_outcome = Outcome::Held;
};
