#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>

// The kernel's table of mounts as /proc/self/mountinfo lists it, and which
// of its mounts show the same storage as another. One device is often
// mounted more than once: btrfs subvolumes (/ and /home of one partition)
// and bind mounts (a folder of a disk mounted again elsewhere) all share the
// device's space, so listing each would count the same disk several times.
class MountInfoTable
{
public:
    struct Mount {
        QString mountPoint;
        QString root; // the folder of the file system mounted there ("/" for all of it)
        QString deviceNumber; // "major:minor"
        QString fileSystemType;
        QString source; // "/dev/sda2", "server:/export", "tmpfs"...
        QString subvolume; // btrfs: the subvolume mounted ("/@home"); empty otherwise
    };

    // The mounts of a mountinfo text, in its order; malformed lines are skipped.
    static QList<Mount> parse(const QByteArray& text);
    // Reads the table of this process's mount namespace.
    static QList<Mount> readSystem(const QString& path = QStringLiteral("/proc/self/mountinfo"));

    // The shown mounts to list, in table order: each device once, and a
    // mount point once (a later mount over it hides the earlier). Of a
    // device's mounts the one kept is the system's root, else the one
    // showing the file system's top (its whole tree, or the top subvolume),
    // else the shortest mount point; in a tie the first in the table.
    static QList<Mount> distinct(const QList<Mount>& mounts, const std::function<bool(const Mount&)>& shown);

private:
    // What identifies the storage behind a mount: the block device it comes
    // from, else the kernel's device number.
    static QString storageKey(const Mount& mount);
};
