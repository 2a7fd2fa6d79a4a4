/*
 * Builds a pretend /proc and a pretend settings file in temporary folders and checks that process
 * lookup and wallpaper changes work from those alone. ProcessTable reads what fakeProcess lays
 * out, and the setting takes its profile and its config folder from the desktop process found
 * there. Commands go to a fake runner, whose recorded arguments are compared. Requests answer
 * through callbacks, so their outcome is checked after answerTools has run.
 */
#include "Platform/Linux/PcmanfmWallpaperSetting.h"
#include "Platform/Linux/ProcessTable.h"
#include "support/FakeCommandRunner.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Creates missing parent folders and replaces a file that is already there, which is how one test
// swaps the settings halfway through.
void writeTestFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed assertion here leaves only this helper: the test is marked as failed, but the
    // caller carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The file is closed at the end of the function, so the bytes can be read as soon as the call
    // returns.
    file.write(bytes);
}

// A /proc of one process: its name, arguments and environment.
void fakeProcess(const QString& proc, qint64 pid, const QByteArray& name, const QList<QByteArray>& arguments,
    const QList<QByteArray>& environment)
{
    const QString folder = proc + QLatin1Char('/') + QString::number(pid);
    writeTestFile(folder + QStringLiteral("/comm"), name + '\n');
    QByteArray cmdline;
    // Each argument ends in its own NUL, as in the kernel's file: "pcmanfm-qt" and "--desktop"
    // give 11 + 10 = 21 bytes. An empty list gives an empty file.
    for (const QByteArray& argument : arguments)
        cmdline += argument + '\0';
    writeTestFile(folder + QStringLiteral("/cmdline"), cmdline);
    QByteArray environ;
    for (const QByteArray& entry : environment)
        environ += entry + '\0';
    writeTestFile(folder + QStringLiteral("/environ"), environ);
}

// Goes round several times because an answer may lead to a further command or a posted event,
// which the next round then serves.
void answerTools(FakeCommandRunner& runner)
{
    for (int round = 0; round < 10; ++round) {
        runner.finishAll();
        QCoreApplication::processEvents();
    }
}

} // namespace

TEST(ProcessTable, FindsThisUsersProgramsWithTheirArgumentsAndEnvironment)
{
    QTemporaryDir proc;
    fakeProcess(proc.path(), 41, "pcmanfm-qt", {"pcmanfm-qt"}, {});
    fakeProcess(proc.path(), 42, "pcmanfm-qt", {"pcmanfm-qt", "--desktop", "--profile=lxqt"},
        {"HOME=/home/u", "XDG_CONFIG_HOME=/home/u/.cfg"});
    // A folder whose name is no number must not be counted, so the table holds two processes and
    // not three.
    writeTestFile(proc.path() + QStringLiteral("/self/comm"), "not a process\n");
    const ProcessTable table(proc.path());
    EXPECT_EQ(table.processes().size(), 2);
    // Both processes have the same name, so only the argument can tell 42 from 41.
    const auto desktop = table.find(QStringLiteral("pcmanfm-qt"), QStringLiteral("--desktop"));
    ASSERT_TRUE(desktop.has_value());
    EXPECT_EQ(desktop->pid, 42);
    EXPECT_EQ(table.environment(42, QStringLiteral("XDG_CONFIG_HOME")), QStringLiteral("/home/u/.cfg"));
    EXPECT_EQ(table.environment(42, QStringLiteral("XDG_CONFIG")), QString()) << "a name, not a prefix";
    EXPECT_FALSE(table.find(QStringLiteral("xfdesktop")).has_value());
}

TEST(PcmanfmWallpaperSetting, FindsTheDesktopsProfileAndPutsItsPictureOrColourBack)
{
    // Without an option the profile is "default". The long form with "=" and the short form with a
    // separate value both count, before or after --desktop.
    EXPECT_EQ(PcmanfmWallpaperSetting::profileOf({"pcmanfm-qt", "--desktop"}), QStringLiteral("default"));
    EXPECT_EQ(
        PcmanfmWallpaperSetting::profileOf({"pcmanfm-qt", "--desktop", "--profile=lxqt"}), QStringLiteral("lxqt"));
    EXPECT_EQ(PcmanfmWallpaperSetting::profileOf({"pcmanfm-qt", "-p", "lxqt", "--desktop"}), QStringLiteral("lxqt"));

    QTemporaryDir home;
    QTemporaryDir proc;
    const QString config = home.filePath(QStringLiteral("cfg/pcmanfm-qt/lxqt/settings.conf"));
    // The config folder is set in the fake process's environment, not in the test's own, so the
    // path expected below proves that the desktop's environment is used.
    fakeProcess(proc.path(), 7, "pcmanfm-qt", {"pcmanfm-qt", "--desktop", "--profile=lxqt"},
        {QByteArray("XDG_CONFIG_HOME=") + QFile::encodeName(home.filePath(QStringLiteral("cfg")))});
    const ProcessTable table(proc.path());
    FakeCommandRunner runner;
    runner.responder = [](const FakeCommandRunner::Call&) { return FakeCommandRunner::exited(0); };
    PcmanfmWallpaperSetting setting(runner, table, home.filePath(QStringLiteral("pictures")));
    EXPECT_EQ(setting.settingsFile(), config);

    // A picture of the user's: it goes back by name.
    writeTestFile(home.filePath(QStringLiteral("mine.jpg")), "jpeg");
    writeTestFile(config,
        QByteArray("[Desktop]\nWallpaper=") + QFile::encodeName(home.filePath(QStringLiteral("mine.jpg")))
            + "\nWallpaperMode=zoom\nBgColor=#2e6f40\n");
    // Filled from the callback and used again for the second round below, so it has to outlive
    // both reads.
    QJsonObject original;
    setting.read([&](const QJsonObject& read) { original = read; });
    answerTools(runner);
    EXPECT_EQ(setting.picturePath(original), home.filePath(QStringLiteral("mine.jpg")));
    setting.show({{QStringLiteral("desktop"), QRect(0, 0, 10, 10), QStringLiteral("/data/desktop-1.png")}},
        [](bool, const QString&) {});
    answerTools(runner);
    EXPECT_EQ(runner.calls.last().arguments,
        (QStringList {QStringLiteral("--profile=lxqt"), QStringLiteral("--set-wallpaper=/data/desktop-1.png"),
            QStringLiteral("--wallpaper-mode=stretch")}));
    // The mode must come back along with the picture: show asked for "stretch", the user had
    // "zoom".
    setting.restore(original, [](bool, const QString&) {});
    answerTools(runner);
    EXPECT_EQ(runner.calls.last().arguments,
        (QStringList {QStringLiteral("--profile=lxqt"),
            QStringLiteral("--set-wallpaper=") + home.filePath(QStringLiteral("mine.jpg")),
            QStringLiteral("--wallpaper-mode=zoom")}));

    // Only a colour: the desktop takes no empty picture, so one of that colour.
    writeTestFile(config, "[Desktop]\nWallpaperMode=none\nBgColor=#2e6f40\n");
    setting.read([&](const QJsonObject& read) { original = read; });
    answerTools(runner);
    // Starts as false, so a callback that never comes fails the test just like a refused restore.
    bool restored = false;
    setting.restore(original, [&](bool ok, const QString&) { restored = ok; });
    answerTools(runner);
    EXPECT_TRUE(restored);
    const QString colour = home.filePath(QStringLiteral("pictures/desktop-colour.png"));
    // The picture is the second argument, after the profile. value() gives an empty string for a
    // shorter list, so a missing argument fails the comparison instead of stopping the program.
    EXPECT_EQ(runner.calls.last().arguments.value(1), QStringLiteral("--set-wallpaper=") + colour);
    // An image that could not be loaded has no valid colour at this point, so this also checks
    // that the file was written.
    EXPECT_EQ(QImage(colour).pixelColor(5, 5), QColor(QStringLiteral("#2e6f40")));
}

TEST(PcmanfmWallpaperSetting, WithoutARunningDesktopNothingIsStarted)
{
    QTemporaryDir proc;
    fakeProcess(proc.path(), 9, "pcmanfm-qt", {"pcmanfm-qt"}, {}); // a file manager window, no desktop
    const ProcessTable table(proc.path());
    FakeCommandRunner runner;
    PcmanfmWallpaperSetting setting(runner, table, proc.path());
    QString problem;
    setting.show({{QStringLiteral("desktop"), QRect(0, 0, 10, 10), QStringLiteral("/p.png")}},
        [&](bool ok, const QString& why) { problem = ok ? QString() : why; });
    // Filled beforehand, so that finding it empty at the end proves that the callback ran and
    // delivered an empty object.
    QJsonObject read {{QStringLiteral("stale"), true}};
    setting.read([&](const QJsonObject& current) { read = current; });
    answerTools(runner);
    EXPECT_TRUE(runner.calls.isEmpty()) << "the tool would start a file manager of its own";
    EXPECT_FALSE(problem.isEmpty());
    EXPECT_TRUE(read.isEmpty());
}
