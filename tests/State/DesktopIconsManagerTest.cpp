/*
 * Runs DesktopIconsManager and the real DesktopEnvironmentIcons against a simulated xfconf and
 * checks the exact sequence of commands. A direct change is a write followed by a read that checks
 * it, with one more write if the desktop did not follow. Start-up reads first and writes only when
 * needed. The runner holds commands until a test finishes them, which lets a test place a user's
 * switch between a command and its answer.
 */
#include "State/DesktopIconsManager.h"
#include "Platform/Defaults.h"
#include "Platform/Linux/DesktopEnvironmentIcons.h"
#include "support/FakeCommandRunner.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

// xfconf as the desktop holds it: reads answer the stored style, writes
// store theirs unless the desktop is set to ignore them.
struct XfconfStore {
    std::optional<int> style; // absent: never set, xfdesktop shows icons
    // An ignored write still reports success, so only reading the value back reveals that nothing
    // changed.
    bool ignoresWrites = false;

    // "-s" marks a write, with the new style as the next argument; anything else is a read. A
    // style that was never set is answered with exit code 1 and a message, not with an empty
    // success.
    CommandRunner::Result answer(const FakeCommandRunner::Call& call)
    {
        const qsizetype set = call.arguments.indexOf(QStringLiteral("-s"));
        if (set >= 0) {
            if (!ignoresWrites)
                style = call.arguments.at(set + 1).toInt();
            return FakeCommandRunner::exited(0);
        }
        if (!style)
            return FakeCommandRunner::exited(1, "Property \"/desktop-icons/style\" does not exist\n");
        return FakeCommandRunner::exited(0, QByteArray::number(*style) + '\n');
    }
};

class DesktopIconsManagerTest : public ::testing::Test
{
protected:
    DesktopIconsManagerTest()
    {
        // The lambda looks at the store member whenever it runs, so a test can assign a new store
        // without setting up the responder again.
        runner.responder = [this](const FakeCommandRunner::Call& call) { return store.answer(call); };
    }

    // "read" or "write N" per command, in order.
    QStringList commands() const
    {
        QStringList list;
        for (const FakeCommandRunner::Call& call : runner.calls) {
            const qsizetype set = call.arguments.indexOf(QStringLiteral("-s"));
            list.append(set >= 0 ? QStringLiteral("write ") + call.arguments.at(set + 1) : QStringLiteral("read"));
        }
        return list;
    }

    XfconfStore store;
    FakeCommandRunner runner;
    // The predicate accepts any backend, so the outcome depends on the desktop name alone and not
    // on the tools installed on the machine.
    DesktopEnvironmentIcons icons {
        runner, QStringLiteral("XFCE"), [](const DesktopEnvironmentIcons::Backend&) { return true; }};
    DesktopIconsManager manager {icons};
    Defaults defaults {QString()};
};

struct StartCase {
    const char* name;
    std::function<void(Defaults&)> wish;
    // Empty means that the style was never set, which counts as icons shown.
    std::optional<int> style;
    QStringList expectedCommands;
    std::optional<int> finalStyle;
};

TEST_F(DesktopIconsManagerTest, StartUpActsOnlyWhenTheWishDiffersFromTheDesktop)
{
    const auto hide = [](Defaults& d) { d.setBool(DesktopIconsManager::hideIconsKey, true); };
    const auto show = [](Defaults& d) { d.setBool(DesktopIconsManager::hideIconsKey, false); };
    // Styles 1 and 2 both count as shown: "show while shown" starts at 1 and must stay there,
    // without a write of 2. With no wish stored, hidden icons are brought back, as if the wish
    // were to show them.
    const std::vector<StartCase> cases = {
        {"hide while shown", hide, 2, {"read", "write 0", "read"}, 0},
        {"hide while already hidden", hide, 0, {"read"}, 0},
        {"hide, setting never written", hide, std::nullopt, {"read", "write 0", "read"}, 0},
        {"show while hidden", show, 0, {"read", "write 2", "read"}, 2},
        {"show while shown", show, 1, {"read"}, 1},
        {"no wish stored while hidden", [](Defaults&) {}, 0, {"read", "write 2", "read"}, 2},
        {"wish stored as text is no wish",
            [](Defaults& d) { d.setString(DesktopIconsManager::hideIconsKey, QStringLiteral("true")); }, 2, {"read"},
            2},
    };
    for (const StartCase& c : cases) {
        store = XfconfStore {c.style};
        runner.calls.clear();
        // Clears the wish of the row before, or the row without a wish would inherit one.
        defaults.remove(DesktopIconsManager::hideIconsKey);
        c.wish(defaults);
        bool finished = false;
        manager.applyStoredWish(defaults, [&finished] { finished = true; });
        // Also answers the commands that earlier answers give rise to, so a whole read, write,
        // read sequence completes here.
        runner.finishAll();
        EXPECT_TRUE(finished) << c.name;
        EXPECT_EQ(commands(), c.expectedCommands) << c.name;
        EXPECT_EQ(store.style, c.finalStyle) << c.name;
    }
}

TEST_F(DesktopIconsManagerTest, AChangeTheDesktopIgnoresIsWrittenExactlyTwice)
{
    store = XfconfStore {2, true};
    bool finished = false;
    manager.applyHidden(true, [&finished] { finished = true; });
    runner.finishAll();
    EXPECT_TRUE(finished);
    // The read still gives 2 after the first write, so 0 is written once more. No second check
    // follows, which keeps a stubborn desktop from causing an endless loop.
    EXPECT_EQ(commands(), (QStringList {"write 0", "read", "write 0"}));
}

TEST_F(DesktopIconsManagerTest, AChangeThatTakesIsWrittenOnceAndCheckedOnce)
{
    store = XfconfStore {2};
    manager.applyHidden(true);
    runner.finishAll();
    EXPECT_EQ(commands(), (QStringList {"write 0", "read"}));
    EXPECT_EQ(store.style, 0);
}

TEST_F(DesktopIconsManagerTest, QuickFlipsEndInTheLastWish)
{
    // Hide, and before the desktop answered, show again.
    store = XfconfStore {2};
    // A counter, because the callback of the superseded hide has to run as well; a caller waiting
    // for it would otherwise never hear back.
    int finished = 0;
    manager.applyHidden(true, [&finished] { ++finished; });
    manager.applyHidden(false, [&finished] { ++finished; });
    runner.finishAll();
    EXPECT_EQ(finished, 2);
    EXPECT_EQ(store.style, 2);
    // The superseded hide neither checked nor wrote again.
    EXPECT_EQ(commands(), (QStringList {"write 0", "write 2", "read"}));
}

TEST_F(DesktopIconsManagerTest, AnOlderChangeDoesNotRepeatItselfOverANewerOne)
{
    // The desktop ignores the first hide; its read-back comes in after the
    // user already switched back to showing.
    store = XfconfStore {2, true};
    manager.applyHidden(true);
    // Finishes the write alone, leaving its check still open when the user switches back.
    runner.finishNext(); // the hide is written
    manager.applyHidden(false);
    // From here on writes take effect. The open check finds 2 where the hide wanted 0, but a newer
    // wish exists, so the next command is "write 2" and not a second "write 0".
    store.ignoresWrites = false;
    runner.finishAll();
    EXPECT_EQ(commands(), (QStringList {"write 0", "read", "write 2", "read"}));
    EXPECT_EQ(store.style, 2);
}

TEST_F(DesktopIconsManagerTest, AFlipDuringTheStartUpReadWins)
{
    store = XfconfStore {2};
    defaults.setBool(DesktopIconsManager::hideIconsKey, true);
    manager.applyStoredWish(defaults);
    // The stored wish still says hide, and the start-up read will find the icons shown, which
    // would normally lead to "write 0". The newer call must cancel that step.
    manager.applyHidden(false); // the user's switch, while the start-up read runs
    runner.finishAll();
    EXPECT_EQ(store.style, 2);
    EXPECT_FALSE(commands().contains(QStringLiteral("write 0")));
}

TEST(DesktopIconsManagerUnsupported, RunsNothing)
{
    FakeCommandRunner runner;
    // The predicate would accept any backend here too, so it is the desktop name that leaves the
    // manager without support.
    DesktopEnvironmentIcons icons(
        runner, QStringLiteral("KDE"), [](const DesktopEnvironmentIcons::Backend&) { return true; });
    DesktopIconsManager manager(icons);
    Defaults defaults {QString()};
    defaults.setBool(DesktopIconsManager::hideIconsKey, true);
    int finished = 0;
    manager.applyStoredWish(defaults, [&finished] { ++finished; });
    manager.applyHidden(true, [&finished] { ++finished; });
    // Gives callbacks that were queued in the event loop a chance to run before they are counted.
    QCoreApplication::processEvents();
    EXPECT_FALSE(manager.isSupported());
    // Callers are told that the work is over even when there was nothing to do, so they need no
    // special case for an unsupported desktop.
    EXPECT_EQ(finished, 2);
    EXPECT_TRUE(runner.calls.isEmpty());
}

} // namespace
