/*
 * Checks which mounts are shown, how they are described and how they are ejected, using a pretend
 * disk service on a private bus. FakeObjectManager hands out a tree of blocks, file systems and
 * drives, and the FakeDevice objects note each Unmount and Eject in one shared list. The client's
 * calls wait for their reply, so fromWorker makes them on another thread while the test thread
 * serves the fakes. The client is asked once before the service exists, and again after the
 * objects and then the service name are registered.
 */
#include "Platform/Linux/UDisksVolumes.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <gtest/gtest.h>

namespace {

// The later paths are built from this one, so it has to stay first: constants in one file are set
// up in the order they are written.
const QString udisks = QStringLiteral("/org/freedesktop/UDisks2");
const QString rootBlock = udisks + QStringLiteral("/block_devices/nvme0n1p2");
const QString stickBlock = udisks + QStringLiteral("/block_devices/sdb1");
const QString discBlock = udisks + QStringLiteral("/block_devices/sr0");
const QString nvmeDrive = udisks + QStringLiteral("/drives/Samsung_SSD");
const QString stickDrive = udisks + QStringLiteral("/drives/USB_Stick");
const QString discDrive = udisks + QStringLiteral("/drives/DVD");

// Ties a block to its drive by object path. The path is wrapped as QDBusObjectPath because D-Bus
// has a type of its own for paths, distinct from strings.
QVariantMap block(const QString& drive, bool system)
{
    return {{QStringLiteral("Drive"), QVariant::fromValue(QDBusObjectPath(drive))},
        {QStringLiteral("HintSystem"), system}, {QStringLiteral("HintIgnore"), false}};
}

// Mount points travel as a list of byte arrays, not strings, each with an ending NUL: "/" becomes
// two bytes. An empty argument gives an empty list, a file system that is not mounted.
QVariantMap filesystem(const QByteArray& mountPoint)
{
    QList<QByteArray> points;
    if (!mountPoint.isEmpty())
        points.append(mountPoint + '\0');
    return {{QStringLiteral("MountPoints"), QVariant::fromValue(points)}};
}

QVariantMap drive(bool removable, bool ejectable, const QString& bus)
{
    return {{QStringLiteral("Removable"), removable}, {QStringLiteral("MediaRemovable"), false},
        {QStringLiteral("Ejectable"), ejectable}, {QStringLiteral("ConnectionBus"), bus}};
}

// Keeps no state: the whole tree is built anew for each call. The interface name in the class info
// is the one under which the slot is exported.
class FakeObjectManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.DBus.ObjectManager")
public Q_SLOTS:
    UDisksObjects GetManagedObjects()
    {
        const QString fs = QStringLiteral("org.freedesktop.UDisks2.Filesystem");
        const QString blk = QStringLiteral("org.freedesktop.UDisks2.Block");
        const QString drv = QStringLiteral("org.freedesktop.UDisks2.Drive");
        UDisksObjects objects;
        // Three blocks and three drives make six objects, but only the blocks carry mount points.
        // The root is the only one marked as a system device, and the disc drive the only
        // ejectable one.
        objects.insert(QDBusObjectPath(rootBlock), {{blk, block(nvmeDrive, true)}, {fs, filesystem("/")}});
        objects.insert(
            QDBusObjectPath(stickBlock), {{blk, block(stickDrive, false)}, {fs, filesystem("/run/media/me/STICK")}});
        objects.insert(QDBusObjectPath(discBlock), {{blk, block(discDrive, false)}, {fs, filesystem("/media/cdrom")}});
        objects.insert(QDBusObjectPath(nvmeDrive), {{drv, drive(false, false, QString())}});
        objects.insert(QDBusObjectPath(stickDrive), {{drv, drive(true, false, QStringLiteral("usb"))}});
        objects.insert(QDBusObjectPath(discDrive), {{drv, drive(true, true, QStringLiteral("sata"))}});
        return objects;
    }
};

// Unmount/Eject handlers that can refuse, like a device still in use.
class FakeDevice : public QObject, protected QDBusContext
{
    Q_OBJECT
public:
    // Points to a list owned by the test and must be set before the first call arrives, since both
    // slots write to it without a check. Sharing one list between the devices makes the order of
    // their calls visible.
    QStringList* calls = nullptr;
    // Makes Unmount refuse; Eject does not look at it.
    bool busy = false;

public Q_SLOTS:
    void Unmount(const QVariantMap&)
    {
        // Noted before the refusal, so a refused attempt is in the list too. The object path in
        // the entry tells which device was called, as all of them share this class.
        calls->append(QStringLiteral("unmount ") + message().path());
        if (busy)
            sendErrorReply(
                QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"), QStringLiteral("target is busy"));
    }
    void Eject(const QVariantMap&) { calls->append(QStringLiteral("eject ") + message().path()); }
};

// Runs a waiting bus call on a pool thread while this thread keeps its event loop going; the fakes
// live here and could not reply otherwise. Callers name T themselves, because it cannot be deduced
// from a lambda.
template <typename T> T fromWorker(std::function<T()> work)
{
    QFuture<T> future = QtConcurrent::run(work);
    EXPECT_TRUE(waitUntil([&] { return future.isFinished(); }));
    return future.result();
}

} // namespace

TEST(UDisksVolumes, WhichMountsAreShown)
{
    // Path and type both matter: vfat is shown for a stick under /run/media but not for /boot/efi,
    // and /run/user is hidden although /run/media is not.
    const std::tuple<const char*, const char*, bool> cases[] = {
        {"/", "ext4", true},
        {"/home", "btrfs", true},
        {"/run/media/me/STICK", "vfat", true},
        {"/media/cdrom", "iso9660", true},
        {"/mnt/nas", "nfs4", true},
        {"/boot/efi", "vfat", false},
        {"/run/user/1000", "tmpfs", false},
        {"/run/user/1000/doc", "fuse.portal", false},
        {"/snap/core/1", "squashfs", false},
        {"/var/lib/docker/overlay2/x", "overlay", false},
        {"/dev/shm", "tmpfs", false},
    };
    for (const auto& [path, type, shown] : cases)
        EXPECT_EQ(UDisksVolumes::isShown(QString::fromUtf8(path), QString::fromUtf8(type)), shown) << path;
    EXPECT_TRUE(UDisksVolumes::isNetworkFileSystem(QStringLiteral("cifs")));
    EXPECT_FALSE(UDisksVolumes::isNetworkFileSystem(QStringLiteral("ext4")));
}

TEST(UDisksVolumes, DeviceFlagsAndEject)
{
    PrivateBus bus;
    if (!bus.isRunning())
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    // Has to come before the first call, as Qt can only send and read the nested object tree once
    // its types are known to D-Bus.
    UDisksVolumes::registerTypes();
    QDBusConnection serviceSide = bus.connect(QStringLiteral("kivo-test-udisks-service"));
    QDBusConnection clientSide = bus.connect(QStringLiteral("kivo-test-udisks-client"));
    const UDisksVolumes volumes(clientSide);

    using Flags = std::optional<QHash<QString, UDisksVolumes::DeviceFlags>>;
    // Asked before the service name exists. The answer must be an empty optional, which differs
    // from a service that answers with no volumes.
    const Flags none = fromWorker<Flags>([&] { return volumes.deviceFlags(); });
    EXPECT_FALSE(none.has_value()) << "no disk service";

    FakeObjectManager manager;
    QStringList calls;
    FakeDevice stick, disc, discDriveObject;
    for (FakeDevice* d : {&stick, &disc, &discDriveObject})
        d->calls = &calls;
    ASSERT_TRUE(serviceSide.registerObject(udisks, &manager, QDBusConnection::ExportAllSlots));
    // The interface is named here and not in the class, so one FakeDevice class can serve as a
    // file system on a block and as a drive.
    ASSERT_TRUE(serviceSide.registerObject(
        stickBlock, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), &stick, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerObject(
        discBlock, QStringLiteral("org.freedesktop.UDisks2.Filesystem"), &disc, QDBusConnection::ExportAllSlots));
    ASSERT_TRUE(serviceSide.registerObject(
        discDrive, QStringLiteral("org.freedesktop.UDisks2.Drive"), &discDriveObject, QDBusConnection::ExportAllSlots));
    // The name comes last: whoever finds the service then also finds its objects.
    ASSERT_TRUE(serviceSide.registerService(UDisksVolumes::service));

    const auto flags
        = fromWorker<std::optional<QHash<QString, UDisksVolumes::DeviceFlags>>>([&] { return volumes.deviceFlags(); });
    ASSERT_TRUE(flags.has_value());
    // One entry for each mount point, not for each of the six objects.
    ASSERT_EQ(flags->size(), 3);

    const UDisksVolumes::DeviceFlags rootFlags = flags->value(QStringLiteral("/"));
    const UDisksVolumes::DeviceFlags stickFlags = flags->value(QStringLiteral("/run/media/me/STICK"));
    const UDisksVolumes::DeviceFlags discFlags = flags->value(QStringLiteral("/media/cdrom"));
    // The readings those flags give, on a folder that exists here.
    QTemporaryDir dir;
    // The same folder serves all the readings below, so differences between them can only come
    // from the flags.
    const QStorageInfo info(dir.path());
    const VolumeReading root = UDisksVolumes::readingOf(info, &rootFlags);
    EXPECT_EQ(root.isInternal, true);
    EXPECT_EQ(root.isRemovable, false);
    EXPECT_EQ(root.isEjectable, false);
    const VolumeReading usb = UDisksVolumes::readingOf(info, &stickFlags);
    EXPECT_EQ(usb.isInternal, false);
    EXPECT_EQ(usb.isRemovable, true);
    EXPECT_EQ(usb.isEjectable, false);
    const VolumeReading dvd = UDisksVolumes::readingOf(info, &discFlags);
    EXPECT_EQ(dvd.isEjectable, true);
    const VolumeReading unknown = UDisksVolumes::readingOf(info, nullptr);
    EXPECT_FALSE(unknown.isInternal.has_value()) << "without the disk service the flags are not reported";
    EXPECT_EQ(unknown.isLocal, true);

    using Result = std::optional<QString>;
    // An empty result means success; otherwise it holds the text of the problem.
    EXPECT_FALSE(fromWorker<Result>([&] { return volumes.eject(QStringLiteral("/media/cdrom")); }).has_value());
    // The order counts: first the file system is unmounted at the block's path, then the disc is
    // ejected at the drive's path.
    EXPECT_EQ(calls, QStringList({QStringLiteral("unmount ") + discBlock, QStringLiteral("eject ") + discDrive}));

    calls.clear();
    EXPECT_FALSE(fromWorker<Result>([&] { return volumes.eject(QStringLiteral("/run/media/me/STICK")); }).has_value());
    EXPECT_EQ(calls, QStringList({QStringLiteral("unmount ") + stickBlock})) << "nothing to eject on a stick";

    // The refusal must come back with the service's own words, not just as a failure.
    stick.busy = true;
    const Result busy = fromWorker<Result>([&] { return volumes.eject(QStringLiteral("/run/media/me/STICK")); });
    ASSERT_TRUE(busy.has_value());
    EXPECT_EQ(*busy, QStringLiteral("target is busy"));
    // No block is mounted at this path, which has to be reported as a problem too.
    EXPECT_TRUE(fromWorker<Result>([&] { return volumes.eject(QStringLiteral("/mnt/elsewhere")); }).has_value());
}

#include "UDisksVolumesTest.moc"
