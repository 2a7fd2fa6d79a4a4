/*
 * Feeds SystemLoadMonitor hand-written kernel counter files and checks the CPU share and memory
 * figures it derives. The CPU tests write a stat file, sample, rewrite it and sample again,
 * because the share comes from the difference between two readings. The monitor carries the last
 * valid counters from one call to the next, so the order of writes and samples decides the result.
 * The memory test reads fixture folders and needs a single sample.
 */
#include "Sampling/SystemLoadMonitor.h"
#include "support/MonitorFixtures.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Replaces the whole file, so the next sample sees just this reading; the local QFile flushes when
// it is destroyed on return.
void writeStat(const QTemporaryDir& dir, const QByteArray& cpuLine)
{
    QFile file(dir.filePath(QStringLiteral("stat")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(cpuLine + "\ncpu0 1 1 1 1 1 1 1 1 0 0\nintr 5\n");
}

} // namespace

TEST(SystemLoadMonitor, CpuShareFromTickDeltas)
{
    // Columns: user nice system idle iowait irq softirq steal guest guest_nice.
    struct Case {
        const char* name;
        QByteArray first;
        QByteArray second;
        double expected;
    };
    // From max - 49 it takes 50 steps to reach 0 and 50 more to reach 50, so the unsigned
    // difference is 100. With idle also up by 100, the share is 100 / 200 = 0.5.
    const quint64 nearWrap = std::numeric_limits<quint64>::max() - 49;
    // The share is busy ticks over all ticks between two readings: the first row gains 100 busy
    // and 300 idle, so 100 / 400 = 0.25. In the guest row, adding the guest column again would
    // give 100 / 150 instead of 0.5.
    const Case cases[] = {
        {"a quarter busy", "cpu  100 0 0 300 0 0 0 0 0 0", "cpu  200 0 0 600 0 0 0 0 0 0", 0.25},
        {"nice, system, irq, softirq and steal are busy", "cpu  0 0 0 0 0 0 0 0 0 0", "cpu  10 10 10 50 0 10 5 5 0 0",
            0.5},
        {"waiting for I/O is idle", "cpu  0 0 0 0 0 0 0 0 0 0", "cpu  50 0 0 0 50 0 0 0 0 0", 0.5},
        {"guest time is already inside user", "cpu  0 0 0 0 0 0 0 0 0 0", "cpu  50 0 0 50 0 0 0 0 50 0", 0.5},
        {"a wrapped user counter gives its small delta",
            "cpu  " + QByteArray::number(nearWrap) + " 0 0 100 0 0 0 0 0 0", "cpu  50 0 0 200 0 0 0 0 0 0", 0.5},
        {"an old kernel without the later columns", "cpu  10 0 10 80", "cpu  20 0 20 160", 0.2},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        SystemLoadMonitor monitor(dir.path());
        writeStat(dir, c.first);
        monitor.sampleCPU();
        EXPECT_EQ(monitor.load().cpuUsage, 0) << c.name << ": the first sample only primes";
        EXPECT_TRUE(monitor.prevTicks().has_value()) << c.name;
        writeStat(dir, c.second);
        monitor.sampleCPU();
        EXPECT_DOUBLE_EQ(monitor.load().cpuUsage, c.expected) << c.name;
    }
}

TEST(SystemLoadMonitor, CpuKeepsItsValueWhenNothingCanBeMeasured)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SystemLoadMonitor monitor(dir.path());
    writeStat(dir, "cpu  100 0 0 100 0 0 0 0 0 0");
    monitor.sampleCPU();
    writeStat(dir, "cpu  200 0 0 200 0 0 0 0 0 0");
    monitor.sampleCPU();
    ASSERT_DOUBLE_EQ(monitor.load().cpuUsage, 0.5);

    // Equal counters make the total delta 0, which leaves nothing to divide by.
    writeStat(dir, "cpu  200 0 0 200 0 0 0 0 0 0");
    monitor.sampleCPU();
    EXPECT_DOUBLE_EQ(monitor.load().cpuUsage, 0.5) << "no tick passed";

    // A copy, so the later comparisons still hold the counters from before the bad readings.
    const SystemLoadMonitor::Ticks before = *monitor.prevTicks();
    writeStat(dir, "cpu  garbage");
    monitor.sampleCPU();
    EXPECT_DOUBLE_EQ(monitor.load().cpuUsage, 0.5) << "a garbled file changes nothing";
    EXPECT_EQ(*monitor.prevTicks(), before) << "not even the stored counters";
    QFile::remove(dir.filePath(QStringLiteral("stat")));
    monitor.sampleCPU();
    EXPECT_EQ(*monitor.prevTicks(), before) << "nor does a missing file";

    // The stored counters are still 200 and 200, so this reading adds 100 busy and 300 idle: 100 /
    // 400 = 0.25.
    writeStat(dir, "cpu  300 0 0 500 0 0 0 0 0 0");
    monitor.sampleCPU();
    EXPECT_DOUBLE_EQ(monitor.load().cpuUsage, 0.25) << "the next value spans the whole gap";
}

TEST(SystemLoadMonitor, MemoryUsedIsWhatIsNotAvailable)
{
    SystemLoadMonitor typical(monitorFixture(QStringLiteral("proc/typical")));
    EXPECT_EQ(typical.load().memoryTotalBytes, 16000000ull * 1024) << "read once at creation";
    typical.sampleMemory();
    EXPECT_EQ(typical.load().memoryUsedBytes, 4000000ull * 1024) << "total minus available: the cache is not used";
    EXPECT_DOUBLE_EQ(typical.load().memoryPressure, 0.25);

    for (const char* folder : {"proc/no-memavailable", "proc/garbled", "proc/missing"}) {
        SystemLoadMonitor monitor(monitorFixture(QString::fromLatin1(folder)));
        monitor.sampleMemory();
        EXPECT_EQ(monitor.load().memoryUsedBytes, 0u) << folder << ": nothing is guessed";
        EXPECT_EQ(monitor.load().memoryPressure, 0) << folder;
    }
}
