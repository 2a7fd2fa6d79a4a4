/*
 * Drives LaunchAtLogin against a fake login item that counts calls, then against the real XDG
 * entry in a temporary folder. The first two tests call setEnabled() and compare the return value,
 * the calls made, the log and the final status. The other three call enableAtFirstLaunch(), which
 * shares a marker with later launches through Defaults: the marker is written after a success,
 * stays absent after a failure so that the next launch tries again, and once present leaves the
 * user's later choice alone.
 */
#include "State/LaunchAtLogin.h"
#include "Platform/Defaults.h"
#include "Platform/Linux/XdgAutostart.h"
#include "support/FakeLoginItem.h"
#include "support/LogCapture.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using Status = LoginItem::Status;

// One row for setEnabled(): the status found, the wish, the calls that may reach the login item,
// and the status left behind. From NotRegistered, wish true expects one register call and ends at
// Enabled, while wish false expects no call.
struct SetEnabledCase {
    const char* name;
    Status initial;
    bool wish;
    int registerCalls;
    int unregisterCalls;
    Status final;
};

TEST(LaunchAtLogin, ChangesTheLoginItemOnlyWhenItDiffersFromTheWish)
{
    const std::vector<SetEnabledCase> cases = {
        {"enable when enabled", Status::Enabled, true, 0, 0, Status::Enabled},
        {"enable when absent", Status::NotRegistered, true, 1, 0, Status::Enabled},
        {"enable when switched off elsewhere", Status::Disabled, true, 1, 0, Status::Enabled},
        {"disable when absent", Status::NotRegistered, false, 0, 0, Status::NotRegistered},
        {"disable when enabled", Status::Enabled, false, 0, 1, Status::NotRegistered},
        // An entry that starts another copy of the app must go as well.
        {"disable a stale entry", Status::Disabled, false, 0, 1, Status::NotRegistered},
    };
    for (const SetEnabledCase& c : cases) {
        // The counters add up over the life of the fake, so a shared item would carry calls from
        // one row into the next.
        FakeLoginItem item;
        item.current = c.initial;
        LaunchAtLogin launch(item);
        EXPECT_TRUE(launch.setEnabled(c.wish)) << c.name;
        EXPECT_EQ(item.registerCalls, c.registerCalls) << c.name;
        EXPECT_EQ(item.unregisterCalls, c.unregisterCalls) << c.name;
        EXPECT_EQ(item.current, c.final) << c.name;
        EXPECT_EQ(launch.isEnabled(), c.final == Status::Enabled) << c.name;
    }
}

// Both directions meet the same error, because the log line names the one that failed. The item
// must also keep its initial status.
TEST(LaunchAtLogin, AFailureIsLoggedAndReportedFalse)
{
    const std::vector<std::tuple<Status, bool, QString>> cases = {
        {Status::NotRegistered, true, QStringLiteral("LaunchAtLogin: failed to enable: permission denied")},
        {Status::Enabled, false, QStringLiteral("LaunchAtLogin: failed to disable: permission denied")},
    };
    for (const auto& [initial, wish, line] : cases) {
        FakeLoginItem item;
        item.current = initial;
        item.failure = QStringLiteral("permission denied");
        LaunchAtLogin launch(item);
        // The capture begins after the set-up, so the list compared below holds what setEnabled()
        // logged.
        LogCapture log;
        EXPECT_FALSE(launch.setEnabled(wish));
        EXPECT_EQ(log.warnings(), QStringList {line});
        EXPECT_EQ(item.current, initial);
    }
}

TEST(LaunchAtLogin, FirstLaunchDefaultIsRetriedUntilItSucceeds)
{
    Defaults defaults {QString()};
    FakeLoginItem item;
    item.failure = QStringLiteral("read-only file system");
    LaunchAtLogin launch(item);

    {
        LogCapture log;
        launch.enableAtFirstLaunch(defaults);
        EXPECT_EQ(log.warnings().size(), 1);
    }
    EXPECT_FALSE(defaults.contains(LaunchAtLogin::didSetDefaultKey));

    // The next launch, with the fault gone.
    item.failure.clear();
    launch.enableAtFirstLaunch(defaults);
    EXPECT_EQ(item.current, Status::Enabled);
    EXPECT_EQ(defaults.boolValue(LaunchAtLogin::didSetDefaultKey), true);
    // The failed attempt counts too: one failure plus one success makes 2. The count is still 2
    // further down, which shows that the third launch did not reach the item.
    EXPECT_EQ(item.registerCalls, 2);

    // Once done, the user's own choice stands at every later launch.
    ASSERT_TRUE(launch.setEnabled(false));
    launch.enableAtFirstLaunch(defaults);
    EXPECT_EQ(item.current, Status::NotRegistered);
    EXPECT_EQ(item.registerCalls, 2);
}

TEST(LaunchAtLogin, FirstLaunchWithAnAutostartFolderThatCannotBeMadeIsRetried)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    // A file where the autostart folder belongs makes the write fail for real.
    QFile blocker(config.filePath(QStringLiteral("autostart")));
    // Opening for writing creates the file, and it stays on disk after close().
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    Defaults defaults {QString()};
    XdgAutostart item(config.filePath(QStringLiteral("autostart/kivo.desktop")), QStringLiteral("/usr/bin/kivo"));
    LaunchAtLogin launch(item);
    {
        LogCapture log;
        launch.enableAtFirstLaunch(defaults);
        ASSERT_EQ(log.warnings().size(), 1);
        EXPECT_TRUE(log.warnings().first().startsWith(QStringLiteral("LaunchAtLogin: failed to enable: ")));
    }
    EXPECT_FALSE(defaults.contains(LaunchAtLogin::didSetDefaultKey));

    // With the file gone, the same item can create its folder, so the retry needs no new objects.
    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    launch.enableAtFirstLaunch(defaults);
    EXPECT_EQ(item.status(), Status::Enabled);
    EXPECT_EQ(defaults.boolValue(LaunchAtLogin::didSetDefaultKey), true);
}

TEST(LaunchAtLogin, ACopyThatIsNotInstalledWritesNoLoginItemAtFirstLaunch)
{
    QTemporaryDir config;
    ASSERT_TRUE(config.isValid());
    Defaults defaults {QString()};
    // Run from a build folder: nothing installed to point the entry at.
    XdgAutostart item(config.filePath(QStringLiteral("autostart/kivo.desktop")), QString());
    LaunchAtLogin launch(item);

    launch.enableAtFirstLaunch(defaults);
    EXPECT_FALSE(QFile::exists(item.filePath()));
    EXPECT_EQ(item.status(), Status::NotRegistered);
    // Asked again once an installed copy runs.
    EXPECT_FALSE(defaults.contains(LaunchAtLogin::didSetDefaultKey));

    // The settings switch says why it cannot.
    LogCapture log;
    EXPECT_FALSE(launch.setEnabled(true));
    ASSERT_EQ(log.warnings().size(), 1);
    EXPECT_TRUE(log.warnings().first().contains(QStringLiteral("not installed")));
    EXPECT_FALSE(QFile::exists(item.filePath()));
}

} // namespace
