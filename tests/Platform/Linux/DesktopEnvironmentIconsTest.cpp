/*
 * Checks which backend is chosen for a desktop name and a set of installed programs, how the
 * tools' output is read, and which commands go out to read or change the setting. No real tool is
 * started: a FakeCommandRunner records each call and holds it until the test supplies a result, so
 * the tests decide when and how a tool answers. A desktop without a backend has to answer its
 * callers too, without running anything.
 */
#include "Platform/Linux/DesktopEnvironmentIcons.h"
#include "support/FakeCommandRunner.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

using Backend = DesktopEnvironmentIcons::Backend;

// Availability from a list of installed programs and whether the GNOME
// desktop-icons extension is installed.
DesktopEnvironmentIcons::Availability installed(QStringList programs, bool dingInstalled = false)
{
    // Captures copies, because the returned function is called after the parameters are gone. A
    // backend without a required data path needs only its program; one that has such a path also
    // needs dingInstalled.
    return [programs, dingInstalled](const Backend& backend) {
        return programs.contains(backend.program) && (backend.requiredDataPath.isEmpty() || dingInstalled);
    };
}

// One session: the desktop's name as a colon-separated list, what is installed, and the backend
// that should come out.
struct SelectCase {
    QString desktop;
    QStringList programs;
    bool dingInstalled;
    QString expected; // empty: unsupported
};

TEST(DesktopEnvironmentIcons, TheSessionsOwnDesktopPicksTheSetting)
{
    // With every program present, only the desktop's name can decide, so a wrong choice cannot
    // hide behind a missing tool.
    const QStringList all
        = {QStringLiteral("xfconf-query"), QStringLiteral("gsettings"), QStringLiteral("gnome-extensions")};
    const std::vector<SelectCase> cases = {
        {QStringLiteral("XFCE"), all, false, QStringLiteral("xfdesktop")},
        {QStringLiteral("xfce"), all, false, QStringLiteral("xfdesktop")},
        {QStringLiteral("XFCE"), {QStringLiteral("gsettings")}, false, QString()},
        {QStringLiteral("X-Cinnamon"), all, false, QStringLiteral("nemo")},
        {QStringLiteral("MATE"), all, false, QStringLiteral("caja")},
        {QStringLiteral("MATE"), {QStringLiteral("xfconf-query")}, false, QString()},
        {QStringLiteral("ubuntu:GNOME"), all, true, QStringLiteral("gnome-desktop-icons")},
        {QStringLiteral("GNOME"), all, true, QStringLiteral("gnome-desktop-icons")},
        // GNOME without the desktop-icons extension shows no icons to hide.
        {QStringLiteral("GNOME"), all, false, QString()},
        // Budgie names GNOME second, but GNOME Shell does not run there.
        {QStringLiteral("Budgie:GNOME"), all, true, QString()},
        {QStringLiteral("KDE"), all, true, QString()},
        {QStringLiteral("LXQt"), all, true, QString()},
        {QString(), all, true, QString()},
        {QStringLiteral(":XFCE"), all, true, QString()},
    };
    for (const SelectCase& c : cases) {
        // The result is a null pointer when no backend fits, which the next line turns into an
        // empty name to compare with the table.
        const Backend* backend = DesktopEnvironmentIcons::select(c.desktop, installed(c.programs, c.dingInstalled));
        EXPECT_EQ(backend ? backend->name : QString(), c.expected) << c.desktop.toStdString();

        FakeCommandRunner runner;
        // The same inputs go through the constructor, so that the object and the static choice
        // cannot drift apart.
        DesktopEnvironmentIcons icons(runner, c.desktop, installed(c.programs, c.dingInstalled));
        EXPECT_EQ(icons.isSupported(), !c.expected.isEmpty()) << c.desktop.toStdString();
        EXPECT_EQ(icons.backendName(), c.expected) << c.desktop.toStdString();
    }
}

using Parser = std::optional<bool> (*)(const QByteArray&);

// A parser gives true for shown, false for hidden and no value for output it does not understand.
// The last must stay apart from false, or an error text would read as hidden icons.
struct ParseCase {
    const char* name;
    Parser parse;
    QByteArray output;
    std::optional<bool> expected;
};

TEST(DesktopEnvironmentIcons, ToolAnswersReadAsVisibleOrHidden)
{
    const Parser xfce = &DesktopEnvironmentIcons::parseXfdesktopStyle;
    const Parser gsettings = &DesktopEnvironmentIcons::parseGsettingsBool;
    const Parser nemo = &DesktopEnvironmentIcons::parseNemoLayout;
    const Parser extension = &DesktopEnvironmentIcons::parseExtensionInfo;
    // The odd inputs fix how strict each parser is. The gsettings one refuses a quoted 'false',
    // while the nemo one insists on the quotes. The extension one looks for State at the start of
    // a line's text, so "Name: State: ACTIVE icons" gives no value.
    const std::vector<ParseCase> cases = {
        {"xfce none", xfce, "0\n", false},
        {"xfce file icons", xfce, "2\n", true},
        {"xfce window icons", xfce, "1", true},
        {"xfce empty", xfce, "", std::nullopt},
        {"xfce words", xfce, "Property does not exist\n", std::nullopt},
        {"gsettings true", gsettings, "true\n", true},
        {"gsettings false", gsettings, "false\n", false},
        {"gsettings quoted", gsettings, "'false'\n", std::nullopt},
        {"gsettings empty", gsettings, "", std::nullopt},
        {"nemo none", nemo, "'false::false'\n", false},
        {"nemo primary", nemo, "'true::false'\n", true},
        {"nemo others", nemo, "'false::true'", true},
        {"nemo all", nemo, "'true::true'", true},
        {"nemo unquoted", nemo, "false::false", std::nullopt},
        {"nemo other key type", nemo, "true", std::nullopt},
        {"extension enabled", extension,
            "ding@rastersoft.com\n  Name: Desktop Icons NG (DING)\n  Enabled: Yes\n  State: ACTIVE\n", true},
        {"extension disabled", extension, "ding@rastersoft.com\n  Enabled: No\n  State: INACTIVE\n", false},
        {"extension older tool enabled", extension, "ding@rastersoft.com\n  State: ENABLED\n", true},
        {"extension older tool disabled", extension, "ding@rastersoft.com\n  State: DISABLED\n", false},
        {"extension initialised only", extension, "  State: INITIALIZED\n", false},
        {"extension unknown output", extension, "Extension does not exist\n", std::nullopt},
        {"extension name mentioning State", extension, "  Name: State: ACTIVE icons\n", std::nullopt},
    };
    for (const ParseCase& c : cases)
        EXPECT_EQ(c.parse(c.output), c.expected) << c.name;
}

// An Xfce session with only xfconf-query installed. The runner is declared before the icons object
// because that object is built with it and has to be destroyed first.
class XfceIcons : public ::testing::Test
{
protected:
    FakeCommandRunner runner;
    DesktopEnvironmentIcons icons {runner, QStringLiteral("XFCE"), installed({QStringLiteral("xfconf-query")})};
};

TEST_F(XfceIcons, ReadingAsksTheSettingAndAnUnreadableOneCountsAsShown)
{
    // Only a readable 0 means hidden. A failed exit, unreadable text and a tool that did not start
    // all end as shown.
    const std::vector<std::pair<CommandRunner::Result, bool>> cases = {
        {FakeCommandRunner::exited(0, "0\n"), false},
        {FakeCommandRunner::exited(0, "2\n"), true},
        // xfconf-query exits 1 when the property was never set: xfdesktop's default shows icons.
        {FakeCommandRunner::exited(1, "Property \"/desktop-icons/style\" does not exist\n"), true},
        {FakeCommandRunner::exited(0, "garbage"), true},
        {FakeCommandRunner::notStarted(), true},
    };
    for (const auto& [result, expected] : cases) {
        // Starts empty in each round, so an answer left over from the round before cannot satisfy
        // the check.
        std::optional<bool> answer;
        icons.queryVisible([&answer](bool visible) { answer = visible; });
        // One query starts exactly one command. The list of calls keeps growing over the rounds,
        // hence last() below.
        ASSERT_EQ(runner.pendingCount(), 1);
        EXPECT_EQ(runner.calls.last().program, QStringLiteral("xfconf-query"));
        EXPECT_EQ(runner.calls.last().arguments,
            (QStringList {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"), QStringLiteral("-p"),
                QStringLiteral("/desktop-icons/style")}));
        EXPECT_FALSE(answer); // never before the tool answers
        runner.finishNext(result);
        // An empty optional equals neither true nor false, so this also fails when the callback
        // was not called.
        EXPECT_EQ(answer, expected);
    }
}

TEST_F(XfceIcons, WritingSetsTheStyleAndReportsTheToolsVerdict)
{
    // Gathers the verdicts in order; its length also shows that each callback ran exactly once.
    std::vector<bool> results;
    icons.setVisible(false, [&results](bool ok) { results.push_back(ok); });
    runner.finishNext(FakeCommandRunner::exited(0));
    icons.setVisible(true, [&results](bool ok) { results.push_back(ok); });
    runner.finishNext(FakeCommandRunner::exited(1));
    icons.setVisible(true, [&results](bool ok) { results.push_back(ok); });
    runner.finishNext(FakeCommandRunner::notStarted());

    ASSERT_EQ(runner.calls.size(), 3);
    // Skips the first four arguments, the channel and property that the reading test checks in
    // full. Without --create, a property that was never set could not be written.
    EXPECT_EQ(runner.calls[0].arguments.mid(4),
        (QStringList {QStringLiteral("--create"), QStringLiteral("-t"), QStringLiteral("int"), QStringLiteral("-s"),
            QStringLiteral("0")}));
    // Showing writes 2 and hiding writes 0, the same values that the parser reads as visible and
    // hidden.
    EXPECT_EQ(runner.calls[1].arguments.last(), QStringLiteral("2"));
    // Only exit code 0 counts as success; a failed exit and a tool that could not start both
    // report false.
    EXPECT_EQ(results, (std::vector<bool> {true, false, false}));
}

TEST(DesktopEnvironmentIconsUnsupported, RunsNothingAndSaysSo)
{
    FakeCommandRunner runner;
    // gsettings is installed, yet KDE has no backend, so the program alone must not lead to one.
    DesktopEnvironmentIcons icons(runner, QStringLiteral("KDE"), installed({QStringLiteral("gsettings")}));
    std::optional<bool> visible;
    std::optional<bool> written;
    icons.queryVisible([&visible](bool value) { visible = value; });
    icons.setVisible(false, [&written](bool ok) { written = ok; });
    EXPECT_FALSE(visible); // answered later, on the event loop
    // Turns the event loop until both answers are in, at most five times, so a missing answer
    // fails the test instead of hanging it.
    for (int i = 0; i < 5 && !(visible && written); ++i)
        QCoreApplication::processEvents();
    // Unsupported reads as visible, in line with an unreadable setting, while a write reports
    // failure.
    EXPECT_EQ(visible, true);
    EXPECT_EQ(written, false);
    EXPECT_TRUE(runner.calls.isEmpty());
}

} // namespace
