/*
 * Joins three sources into one list of volumes: Qt's mounted volumes give names and sizes, the
 * kernel's mount table removes repeated devices, and UDisks2 adds device flags. The mount point's
 * path is the key that ties them together, so it has to be spelled alike in all three. Ejecting
 * uses the same flag lookup to get from a mount point to the D-Bus objects it must call. Nothing
 * is cached: each read or eject asks UDisks2 afresh and blocks until it answers or the timeout
 * passes.
 */
#include "Platform/Linux/UDisksVolumes.h"

#include "Platform/Linux/MountInfoTable.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QSet>
#include <QStorageInfo>
#include <mutex>

namespace {

const QString blockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString filesystemInterface = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
const QString driveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");

// Byte strings in UDisks2 end with a NUL.
QString fromBytes(QByteArray bytes)
{
    // With the trailing NUL left on, "/mnt/a\0" would not equal the "/mnt/a" that Qt reports, and
    // the lookup by mount point would fail.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return QString::fromLocal8Bit(bytes);
}

// A nested array inside a property map can arrive still packed as a QDBusArgument, which has to be
// unpacked with >>; otherwise the variant is converted directly. A missing property gives an empty
// list.
QList<QByteArray> byteArrays(const QVariant& value)
{
    QList<QByteArray> list;
    if (value.userType() == qMetaTypeId<QDBusArgument>())
        value.value<QDBusArgument>() >> list;
    else
        list = value.value<QList<QByteArray>>();
    return list;
}

// An empty optional means the service could not be asked; an empty map means it answered and has
// no objects. Callers treat the two differently.
std::optional<UDisksObjects> managedObjects(const QDBusConnection& connection, int timeoutMs)
{
    // Has to come before the reply is read, because QDBusReply can only unpack these nested maps
    // once their types are registered.
    UDisksVolumes::registerTypes();
    if (!connection.isConnected())
        return std::nullopt;
    const QDBusMessage call
        = QDBusMessage::createMethodCall(UDisksVolumes::service, QStringLiteral("/org/freedesktop/UDisks2"),
            QStringLiteral("org.freedesktop.DBus.ObjectManager"), QStringLiteral("GetManagedObjects"));
    const QDBusReply<UDisksObjects> reply = connection.call(call, QDBus::Block, timeoutMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value();
}

} // namespace

std::unique_ptr<Volumes> Volumes::createSystem()
{
    return std::make_unique<UDisksVolumes>(QDBusConnection::systemBus());
}

void UDisksVolumes::registerTypes()
{
    static std::once_flag registered;
    // Safe to reach from several threads at once: later callers wait until the first has finished
    // registering.
    std::call_once(registered, [] {
        qDBusRegisterMetaType<QList<QByteArray>>();
        qDBusRegisterMetaType<UDisksInterfaces>();
        qDBusRegisterMetaType<UDisksObjects>();
    });
}

UDisksVolumes::UDisksVolumes(const QDBusConnection& connection, int timeoutMs)
    : m_connection(connection)
    , m_timeoutMs(timeoutMs)
{
}

// Matches the type name exactly. A type that is not in the set counts as local, so an unlisted
// network file system is reported as local.
bool UDisksVolumes::isNetworkFileSystem(const QString& type)
{
    static const QSet<QString> network {QStringLiteral("nfs"), QStringLiteral("nfs4"), QStringLiteral("cifs"),
        QStringLiteral("smb3"), QStringLiteral("smbfs"), QStringLiteral("ncpfs"), QStringLiteral("afs"),
        QStringLiteral("ceph"), QStringLiteral("glusterfs"), QStringLiteral("9p"), QStringLiteral("davfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.davfs2"), QStringLiteral("fuse.rclone"),
        QStringLiteral("fuse.s3fs"), QStringLiteral("fuse.glusterfs")};
    return network.contains(type);
}

// The order of the tests matters. The type is checked first, so even "/" is hidden when it is an
// overlay; then "/" is accepted, then /run/media/, and only then are the hidden prefixes applied.
bool UDisksVolumes::isShown(const QString& mountPoint, const QString& type)
{
    static const QSet<QString> pseudo {QStringLiteral("proc"), QStringLiteral("sysfs"), QStringLiteral("devtmpfs"),
        QStringLiteral("devpts"), QStringLiteral("tmpfs"), QStringLiteral("ramfs"), QStringLiteral("cgroup"),
        QStringLiteral("cgroup2"), QStringLiteral("pstore"), QStringLiteral("bpf"), QStringLiteral("tracefs"),
        QStringLiteral("debugfs"), QStringLiteral("securityfs"), QStringLiteral("configfs"), QStringLiteral("fusectl"),
        QStringLiteral("mqueue"), QStringLiteral("hugetlbfs"), QStringLiteral("autofs"), QStringLiteral("binfmt_misc"),
        QStringLiteral("efivarfs"), QStringLiteral("squashfs"), QStringLiteral("overlay"), QStringLiteral("nsfs"),
        QStringLiteral("rpc_pipefs"), QStringLiteral("selinuxfs"), QStringLiteral("fuse.portal"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.snapfuse"), QStringLiteral("fuse.lxcfs")};
    if (pseudo.contains(type))
        return false;
    if (mountPoint == QLatin1String("/"))
        return true;
    // Places the system mounts for itself; removable media under /run/media
    // and /media are the user's.
    static const QStringList hidden {QStringLiteral("/proc"), QStringLiteral("/sys"), QStringLiteral("/dev"),
        QStringLiteral("/boot"), QStringLiteral("/snap"), QStringLiteral("/var/snap"), QStringLiteral("/var/lib"),
        QStringLiteral("/efi"), QStringLiteral("/run")};
    // Must precede the loop, where the "/run" prefix would hide these too: "/run/media/me/stick"
    // is shown, "/run/user/1000" is not.
    if (mountPoint.startsWith(QLatin1String("/run/media/")))
        return true;
    for (const QString& prefix : hidden) {
        // The added slash keeps the match to whole path components: "/boot" and "/boot/efi" are
        // hidden, "/bootdisk" is shown.
        if (mountPoint == prefix || mountPoint.startsWith(prefix + QLatin1Char('/')))
            return false;
    }
    return true;
}

std::optional<QHash<QString, UDisksVolumes::DeviceFlags>> UDisksVolumes::deviceFlags() const
{
    const std::optional<UDisksObjects> objects = managedObjects(m_connection, m_timeoutMs);
    if (!objects)
        return std::nullopt;
    QHash<QString, DeviceFlags> byMountPoint;
    for (auto it = objects->cbegin(); it != objects->cend(); ++it) {
        const UDisksInterfaces& interfaces = it.value();
        // Only objects with both interfaces are of use: the mount points come from one, the hints
        // and the drive from the other.
        if (!interfaces.contains(filesystemInterface) || !interfaces.contains(blockInterface))
            continue;
        const QVariantMap& block = interfaces.value(blockInterface);
        DeviceFlags flags;
        flags.blockPath = it.key().path();
        flags.hintSystem = block.value(QStringLiteral("HintSystem")).toBool();
        flags.hintIgnore = block.value(QStringLiteral("HintIgnore")).toBool();
        const QString drivePath = block.value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
        // "/" is how UDisks2 says that a block has no drive. The drive's flags then keep their
        // false and empty defaults.
        if (!drivePath.isEmpty() && drivePath != QLatin1String("/")) {
            // If the drive is absent from the reply, value() yields an empty map and its flags
            // come out false.
            const QVariantMap drive = objects->value(QDBusObjectPath(drivePath)).value(driveInterface);
            flags.drivePath = drivePath;
            flags.removable = drive.value(QStringLiteral("Removable")).toBool()
                || drive.value(QStringLiteral("MediaRemovable")).toBool();
            flags.ejectable = drive.value(QStringLiteral("Ejectable")).toBool();
            flags.connectionBus = drive.value(QStringLiteral("ConnectionBus")).toString();
        }
        const QList<QByteArray> mountPoints
            = byteArrays(interfaces.value(filesystemInterface).value(QStringLiteral("MountPoints")));
        // A device mounted in two places gets two entries with the same flags. An unmounted one
        // has no mount points and so gets none.
        for (const QByteArray& mountPoint : mountPoints)
            byMountPoint.insert(fromBytes(mountPoint), flags);
    }
    return byMountPoint;
}

// With null flags the internal, removable and ejectable fields are left untouched, so "not known"
// is not turned into "no".
VolumeReading UDisksVolumes::readingOf(const QStorageInfo& info, const DeviceFlags* flags)
{
    VolumeReading reading;
    reading.mountPoint = info.rootPath();
    const QString label = info.name();
    if (!label.isEmpty())
        reading.label = label;
    reading.totalBytes = info.bytesTotal();
    reading.availableBytes = info.bytesAvailable();
    reading.isRoot = info.isRoot();
    const QString type = QString::fromLatin1(info.fileSystemType());
    reading.isLocal = !isNetworkFileSystem(type);
    reading.isBrowsable = true;
    if (flags) {
        static const QSet<QString> externalBuses {
            QStringLiteral("usb"), QStringLiteral("sdio"), QStringLiteral("ieee1394")};
        // The bus counts as well as the removable flag: a USB hard disk whose drive says it is not
        // removable is still external.
        const bool external = flags->removable || externalBuses.contains(flags->connectionBus);
        // Internal and removable are not opposites: a fixed drive without the system hint, on a
        // bus not listed here, is neither.
        reading.isInternal = flags->hintSystem && !external;
        reading.isRemovable = external;
        reading.isEjectable = flags->ejectable;
        reading.isBrowsable = !flags->hintIgnore;
    }
    return reading;
}

std::optional<std::vector<VolumeReading>> UDisksVolumes::read() const
{
    // statvfs of each mount: a stalled network mount holds this thread, not the UI.
    const QList<QStorageInfo> mounted = QStorageInfo::mountedVolumes();
    if (mounted.isEmpty())
        return std::nullopt;
    // A failure here does not fail the read: the volumes are still listed, just without device
    // flags.
    const std::optional<QHash<QString, DeviceFlags>> flags = deviceFlags();
    // A device mounted more than once (btrfs subvolumes, bind mounts) is one
    // disk to a person: listed once.
    const QList<MountInfoTable::Mount> table = MountInfoTable::readSystem();
    QSet<QString> toList;
    for (const MountInfoTable::Mount& mount : MountInfoTable::distinct(
             table, [](const MountInfoTable::Mount& mount) { return isShown(mount.mountPoint, mount.fileSystemType); }))
        toList.insert(mount.mountPoint);
    QSet<QString> listed;
    std::vector<VolumeReading> readings;
    for (const QStorageInfo& info : mounted) {
        if (!info.isValid() || !info.isReady())
            continue;
        // Repeats the test already given to distinct(), because with an empty table the check on
        // toList below is skipped.
        if (!isShown(info.rootPath(), QString::fromLatin1(info.fileSystemType())))
            continue;
        // Without the kernel's table (another system) every mount counts.
        if (!table.isEmpty() && !toList.contains(info.rootPath()))
            continue;
        // Two file systems mounted over each other share one path; the first in Qt's list is kept.
        if (listed.contains(info.rootPath()))
            continue;
        listed.insert(info.rootPath());
        // Without flags this is a default iterator that must not be compared or dereferenced; the
        // short-circuit in the next line sees to that.
        const auto found = flags ? flags->constFind(info.rootPath()) : QHash<QString, DeviceFlags>::const_iterator();
        const bool known = flags && found != flags->constEnd();
        readings.push_back(readingOf(info, known ? &found.value() : nullptr));
    }
    return readings;
}

// An empty result means success; a string is the reason for failure. The mount point has to match
// exactly, so "/mnt/a/" does not find "/mnt/a".
std::optional<QString> UDisksVolumes::eject(const QString& mountPoint) const
{
    const std::optional<QHash<QString, DeviceFlags>> flags = deviceFlags();
    if (!flags)
        return QStringLiteral("the disk service is not available");
    const auto found = flags->constFind(mountPoint);
    if (found == flags->constEnd())
        return QStringLiteral("the disk service does not manage this volume");
    const QVariantMap noOptions;
    QDBusMessage unmount
        = QDBusMessage::createMethodCall(service, found->blockPath, filesystemInterface, QStringLiteral("Unmount"));
    unmount << noOptions;
    // Unmounting comes first, and a failure returns at once, so a volume still in use never has
    // its drive ejected.
    const QDBusMessage unmounted = m_connection.call(unmount, QDBus::Block, m_timeoutMs);
    if (unmounted.type() != QDBusMessage::ReplyMessage)
        return unmounted.errorMessage().isEmpty() ? QStringLiteral("unmount failed") : unmounted.errorMessage();
    // Unmounted is what matters; a drive that refuses to eject its medium
    // afterwards is still safe to remove.
    if (found->ejectable && !found->drivePath.isEmpty()) {
        // Unmount is addressed to the block object, Eject to the drive object.
        QDBusMessage eject
            = QDBusMessage::createMethodCall(service, found->drivePath, driveInterface, QStringLiteral("Eject"));
        eject << noOptions;
        m_connection.call(eject, QDBus::Block, m_timeoutMs);
    }
    return std::nullopt;
}
