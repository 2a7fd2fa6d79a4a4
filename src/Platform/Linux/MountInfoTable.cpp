#include "Platform/Linux/MountInfoTable.h"

#include <QFile>
#include <QHash>
#include <algorithm>

namespace {

// mountinfo writes space, tab, newline and backslash in names as \ooo.
QString unescaped(const QByteArray& field)
{
    QByteArray out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = false;
            const int value = digits.toInt(&ok, 8);
            if (ok && digits.size() == 3 && value < 256) {
                out.append(char(value));
                i += 3;
                continue;
            }
        }
        out.append(field[i]);
    }
    return QString::fromUtf8(out);
}

QString subvolumeOf(const QByteArray& superOptions)
{
    for (const QByteArray& option : superOptions.split(',')) {
        if (option.startsWith("subvol="))
            return unescaped(option.mid(7));
    }
    return QString();
}

// A mount that shows the whole file system rather than a part of it.
bool showsTop(const MountInfoTable::Mount& mount)
{
    if (!mount.subvolume.isEmpty())
        return mount.subvolume == QLatin1String("/");
    return mount.root == QLatin1String("/");
}

// Whether a is the better one to list of two mounts of one device.
bool better(const MountInfoTable::Mount& a, const MountInfoTable::Mount& b)
{
    const bool aRoot = a.mountPoint == QLatin1String("/");
    const bool bRoot = b.mountPoint == QLatin1String("/");
    if (aRoot != bRoot)
        return aRoot;
    if (showsTop(a) != showsTop(b))
        return showsTop(a);
    return a.mountPoint.size() < b.mountPoint.size();
}

} // namespace

QList<MountInfoTable::Mount> MountInfoTable::parse(const QByteArray& text)
{
    QList<Mount> mounts;
    for (const QByteArray& line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // id parent major:minor root mount-point options [optional...] - type source super-options
        const qsizetype separator = fields.indexOf("-");
        if (separator < 6 || separator + 2 >= fields.size())
            continue;
        Mount mount;
        mount.deviceNumber = QString::fromLatin1(fields[2]);
        mount.root = unescaped(fields[3]);
        mount.mountPoint = unescaped(fields[4]);
        mount.fileSystemType = unescaped(fields[separator + 1]);
        mount.source = unescaped(fields[separator + 2]);
        if (separator + 3 < fields.size() && mount.fileSystemType == QLatin1String("btrfs"))
            mount.subvolume = subvolumeOf(fields[separator + 3]);
        mounts.append(mount);
    }
    return mounts;
}

QList<MountInfoTable::Mount> MountInfoTable::readSystem(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return parse(file.readAll());
}

QString MountInfoTable::storageKey(const Mount& mount)
{
    // The subvolumes of one btrfs file system each get a device number of
    // their own, but name the same block device.
    if (mount.source.startsWith(QLatin1String("/dev/")))
        return mount.source;
    return QStringLiteral("number ") + mount.deviceNumber;
}

QList<MountInfoTable::Mount> MountInfoTable::distinct(
    const QList<Mount>& mounts, const std::function<bool(const Mount&)>& shown)
{
    // What is seen at a mount point is the last mount there.
    QHash<QString, qsizetype> visible;
    for (qsizetype i = 0; i < mounts.size(); ++i)
        visible.insert(mounts[i].mountPoint, i);
    QHash<QString, qsizetype> kept; // storage key -> index of the mount listed
    for (qsizetype i = 0; i < mounts.size(); ++i) {
        const Mount& mount = mounts[i];
        if (visible.value(mount.mountPoint) != i || (shown && !shown(mount)))
            continue;
        const QString key = storageKey(mount);
        const auto found = kept.constFind(key);
        if (found == kept.constEnd() || better(mount, mounts[*found]))
            kept.insert(key, i);
    }
    QList<qsizetype> order(kept.cbegin(), kept.cend());
    std::sort(order.begin(), order.end());
    QList<Mount> listed;
    for (const qsizetype index : std::as_const(order))
        listed.append(mounts[index]);
    return listed;
}
