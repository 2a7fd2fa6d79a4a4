/*
 * Checks how NetworkMonitor turns byte counters into rates, using counter files in a temporary
 * directory and a clock that moves only when a test advances it. Each sample() reads the totals,
 * divides their growth by the time since the last good reading and picks up the Wi-Fi name. A
 * typical round is therefore to advance the clock, set the counters, take a sample and read
 * throughput(). Samples without a time step, shrinking totals and failed readings are covered as
 * well.
 */
#include "Sampling/NetworkMonitor.h"
#include "support/FakeWiFi.h"
#include "support/MonitorFixtures.h"
#include "support/VirtualClock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A /sys of its own with one interface whose counters the test sets.
class NetRoot
{
public:
    // Starts with one interface at zero, so the directory can be listed before a test sets
    // anything.
    NetRoot() { set(QStringLiteral("wlan0"), 0, 0); }

    QString path() const { return m_dir.path(); }

    // Creates the folders if they are missing, so it also adds a new interface and brings the tree
    // back after hideAll().
    void set(const QString& name, quint64 tx, quint64 rx)
    {
        const QString folder = m_dir.filePath(QStringLiteral("class/net/") + name + QStringLiteral("/statistics"));
        QDir().mkpath(folder);
        write(folder + QStringLiteral("/tx_bytes"), tx);
        write(folder + QStringLiteral("/rx_bytes"), rx);
    }
    void remove(const QString& name) { QDir(m_dir.filePath(QStringLiteral("class/net/") + name)).removeRecursively(); }
    // Removes the directory that is listed, not just its entries: the reading fails instead of
    // finding no interfaces.
    void hideAll() { QDir(m_dir.filePath(QStringLiteral("class/net"))).removeRecursively(); }

private:
    static void write(const QString& path, quint64 value)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray::number(value));
    }

    QTemporaryDir m_dir;
};

} // namespace

TEST(NetworkMonitor, CountsOnlyPhysicalInterfaces)
{
    VirtualClock clock;
    // No Wi-Fi layer is passed; the monitor has to work without one.
    NetworkMonitor monitor(clock, nullptr, monitorFixture(QStringLiteral("net/home")));
    const auto totals = monitor.totalBytes();
    ASSERT_TRUE(totals.has_value());
    EXPECT_EQ(totals->first, 1000u + 30000u + 7u) << "eth0, wlp2s0 and enp0s31f6; not lo or docker0";
    EXPECT_EQ(totals->second, 2000u + 400000u + 8u);
}

TEST(NetworkMonitor, RatesFromTheSecondSampleOn)
{
    VirtualClock clock;
    NetRoot root;
    FakeWiFi wifi;
    wifi.name = QStringLiteral("Home");
    NetworkMonitor monitor(clock, &wifi, root.path());

    root.set(QStringLiteral("wlan0"), 1000, 5000);
    monitor.sample();
    EXPECT_EQ(monitor.throughput().uploadBytesPerSec, 0) << "the first sample primes";
    EXPECT_EQ(monitor.throughput().ssid, QStringLiteral("Home"));
    EXPECT_EQ(wifi.refreshes, 1);

    clock.advance(std::chrono::seconds(3));
    // Upload (4000 - 1000) / 3 s = 1000, download (35000 - 5000) / 3 s = 10000.
    root.set(QStringLiteral("wlan0"), 4000, 35000);
    monitor.sample();
    EXPECT_DOUBLE_EQ(monitor.throughput().uploadBytesPerSec, 1000);
    EXPECT_DOUBLE_EQ(monitor.throughput().downloadBytesPerSec, 10000);

    // A skipped tick: the next rate averages over the whole gap.
    clock.advance(std::chrono::seconds(9));
    // (10750 - 4000) / 9 s = 750. Dividing by the usual 3 s would give 2250.
    root.set(QStringLiteral("wlan0"), 10750, 35000);
    monitor.sample();
    EXPECT_DOUBLE_EQ(monitor.throughput().uploadBytesPerSec, 750);
    EXPECT_DOUBLE_EQ(monitor.throughput().downloadBytesPerSec, 0);

    // The same instant: rates stay, the totals move on.
    root.set(QStringLiteral("wlan0"), 20000, 40000);
    // No time has passed, so there is nothing to divide by, but the new totals are kept for the
    // next step.
    monitor.sample();
    EXPECT_DOUBLE_EQ(monitor.throughput().uploadBytesPerSec, 750);
    clock.advance(std::chrono::seconds(1));
    // (21000 - 20000) / 1 s = 1000. Measured from the older total of 10750 it would be 10250.
    root.set(QStringLiteral("wlan0"), 21000, 40000);
    monitor.sample();
    EXPECT_DOUBLE_EQ(monitor.throughput().uploadBytesPerSec, 1000)
        << "measured from the totals of the same-instant sample";

    // An interface going away makes the total fall: 0, never negative.
    clock.advance(std::chrono::seconds(1));
    root.remove(QStringLiteral("wlan0"));
    // The sent total drops from 21000 to 10.
    root.set(QStringLiteral("eth0"), 10, 10);
    monitor.sample();
    EXPECT_EQ(monitor.throughput().uploadBytesPerSec, 0);
    EXPECT_EQ(monitor.throughput().downloadBytesPerSec, 0);

    wifi.name.reset();
    // Again at the same instant: the name is updated even when the rates cannot be.
    monitor.sample();
    EXPECT_FALSE(monitor.throughput().ssid.has_value()) << "not joined: no name";
}

TEST(NetworkMonitor, AFailedListingKeepsThePreviousTotals)
{
    VirtualClock clock;
    NetRoot root;
    NetworkMonitor monitor(clock, nullptr, root.path());
    root.set(QStringLiteral("wlan0"), 1'000'000'000, 2'000'000'000);
    monitor.sample();
    clock.advance(std::chrono::seconds(3));
    root.set(QStringLiteral("wlan0"), 1'000'003'000, 2'000'006'000);
    monitor.sample();
    ASSERT_DOUBLE_EQ(monitor.throughput().uploadBytesPerSec, 1000);

    clock.advance(std::chrono::seconds(3));
    root.hideAll();
    monitor.sample();
    EXPECT_DOUBLE_EQ(monitor.throughput().uploadBytesPerSec, 1000) << "a failed reading leaves the last value";

    clock.advance(std::chrono::seconds(3));
    // 6000 bytes over 6 s give 1000, and 12000 give 2000. The time of the last good reading has to
    // be kept along with its totals: counted from the failed sample, 3 s ago, the upload would
    // come out as 2000.
    root.set(QStringLiteral("wlan0"), 1'000'009'000, 2'000'018'000);
    monitor.sample();
    EXPECT_DOUBLE_EQ(monitor.throughput().uploadBytesPerSec, 1000)
        << "measured over 6 s from the last good totals, not a burst of 1 GB from zero";
    EXPECT_DOUBLE_EQ(monitor.throughput().downloadBytesPerSec, 2000);
}

// A Wi-Fi layer that hears of changes itself is not asked again on every
// sample, yet the name it last heard is still shown.
TEST(NetworkMonitor, AsksTheWiFiLayerOnEverySampleOnlyWhenItCannotWatch)
{
    struct Case {
        bool watching;
        int refreshes;
    };
    // Three samples are taken in each case: without watching each one asks for a refresh, with
    // watching none does.
    for (const Case& c : {Case {false, 3}, Case {true, 0}}) {
        VirtualClock clock;
        NetRoot root;
        FakeWiFi wifi;
        wifi.watching = c.watching;
        NetworkMonitor monitor(clock, &wifi, root.path());
        root.set(QStringLiteral("wlan0"), 1000, 5000);
        for (const QString& name : {QStringLiteral("Home"), QStringLiteral("Office"), QStringLiteral("Café")}) {
            wifi.name = name;
            monitor.sample();
            clock.advance(std::chrono::seconds(3));
            // A new name is set before each sample, so a name remembered from the previous round
            // would fail here.
            EXPECT_EQ(monitor.throughput().ssid, name) << "watching: " << c.watching;
        }
        EXPECT_EQ(wifi.refreshes, c.refreshes) << "watching: " << c.watching;
    }
}
