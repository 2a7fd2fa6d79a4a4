#include "Platform/Linux/MountInfoTable.h"
#include "Platform/Linux/UDisksVolumes.h"
#include "support/MonitorFixtures.h"

#include <QFile>
#include <gtest/gtest.h>

namespace {

QList<MountInfoTable::Mount> fixture(const char* name)
{
    QFile file(monitorFixture(QStringLiteral("mountinfo/") + QLatin1String(name)));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return MountInfoTable::parse(file.readAll());
}

// What the volume list shows of a table: the mounts a person would call
// volumes, without the repeats.
QStringList listed(const QList<MountInfoTable::Mount>& mounts)
{
    QStringList points;
    for (const MountInfoTable::Mount& mount : MountInfoTable::distinct(mounts,
             [](const MountInfoTable::Mount& m) { return UDisksVolumes::isShown(m.mountPoint, m.fileSystemType); }))
        points.append(mount.mountPoint);
    return points;
}

} // namespace

TEST(MountInfoTable, EachDeviceIsListedOnce)
{
    struct Case {
        const char* fixture;
        QStringList listed;
    };
    const Case cases[] = {
        // / and /home are subvolumes of one btrfs partition; the stick is its own.
        {"btrfs-subvolumes", {"/", "/run/media/ada/USB STICK"}},
        // The data disk bound into two more places; one NFS export mounted twice.
        {"bind-mounts", {"/", "/data", "/mnt/nas"}},
        // No root among them: the mount of the whole file system stands for it.
        {"top-subvolume-elsewhere", {"/", "/mnt/pool"}},
        {"malformed", {"/x"}},
        {"missing", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(listed(fixture(c.fixture)), c.listed) << c.fixture;
}

TEST(MountInfoTable, ReadsTheFieldsOfALine)
{
    const QList<MountInfoTable::Mount> mounts = fixture("btrfs-subvolumes");
    ASSERT_EQ(mounts.size(), 6);
    EXPECT_EQ(mounts[2].mountPoint, QString("/home"));
    EXPECT_EQ(mounts[2].root, QString("/@home"));
    EXPECT_EQ(mounts[2].subvolume, QString("/@home"));
    EXPECT_EQ(mounts[2].source, QString("/dev/nvme0n1p3"));
    EXPECT_EQ(mounts[2].deviceNumber, QString("0:31"));
    EXPECT_EQ(mounts[2].fileSystemType, QString("btrfs"));
    EXPECT_EQ(mounts[5].mountPoint, QString("/run/media/ada/USB STICK")) << "\\040 is a space";
    EXPECT_TRUE(mounts[5].subvolume.isEmpty());
}

TEST(MountInfoTable, AMountPointIsListedOnceForWhatIsSeenThere)
{
    // /mnt first shows a bind of the data disk, then another disk is
    // mounted over it: /mnt now shows that disk, which is listed, once.
    const QList<MountInfoTable::Mount> mounts = MountInfoTable::parse("22 1 8:2 / / rw - ext4 /dev/sda2 rw\n"
                                                                      "30 22 8:3 / /data rw - ext4 /dev/sda3 rw\n"
                                                                      "31 22 8:3 /sub /mnt rw - ext4 /dev/sda3 rw\n"
                                                                      "32 31 8:17 / /mnt rw - ext4 /dev/sdb1 rw\n");
    EXPECT_EQ(listed(mounts), QStringList({"/", "/data", "/mnt"}));
}
