/*
 * Tests the disk figures of a given folder and the uptime read from a fixture proc folder; in
 * both, a failed reading leaves the start value of 0.
 */
#include "Sampling/DiskUptimeMonitor.h"
#include "support/MonitorFixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(DiskUptimeMonitor, DiskOfTheGivenRoot)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The disk is the real one below the temporary folder, so its size differs between machines
    // and only the bounds can be checked.
    DiskUptimeMonitor monitor(dir.path(), monitorFixture(QStringLiteral("proc/typical")));
    monitor.sampleDisk();
    EXPECT_GT(monitor.disk().totalBytes, 0);
    EXPECT_GE(monitor.disk().freeBytes, 0);
    EXPECT_LE(monitor.disk().freeBytes, monitor.disk().totalBytes);

    DiskUptimeMonitor missing(dir.filePath(QStringLiteral("no/such/folder")), QString());
    missing.sampleDisk();
    EXPECT_EQ(missing.disk().totalBytes, 0) << "a failed query changes nothing";
}

TEST(DiskUptimeMonitor, UptimeFromProc)
{
    DiskUptimeMonitor monitor(QStringLiteral("/"), monitorFixture(QStringLiteral("proc/typical")));
    monitor.sampleUptime();
    EXPECT_DOUBLE_EQ(monitor.uptimeSeconds(), 12345.67);

    // A new monitor for each folder, because an uptime read earlier would stay and hide the 0.
    for (const char* folder : {"proc/garbled", "proc/missing"}) {
        DiskUptimeMonitor failing(QStringLiteral("/"), monitorFixture(QString::fromLatin1(folder)));
        failing.sampleUptime();
        EXPECT_EQ(failing.uptimeSeconds(), 0) << folder << ": a zero or missing boot time changes nothing";
    }
}
