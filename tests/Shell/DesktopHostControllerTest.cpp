/*
 * Drives the controller that decides who draws the desktop, with fakes for the facts, the icons,
 * the clock and the wallpaper settings. A test puts facts in the probe, calls host.start(), then
 * changes facts, icons or time and reads the choice back as a word: wait, feed, live or refuse.
 * Two factories in the fixture make the feeds and the settings for leftover restores, and note the
 * names they were asked for. Facts must be in place before start(), since the first choice is made
 * there. Timed steps follow the virtual clock, while work that may end later is awaited with
 * waitUntil.
 */
#include "Shell/DesktopHostController.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopHostProbe.h"
#include "Platform/DesktopIcons.h"
#include "Platform/DesktopNotifier.h"
#include "Shell/WallpaperFeed.h"
#include "State/DesktopIconsManager.h"
#include "support/FakeDesktopWallpaperSetting.h"
#include "support/FakeScreens.h"
#include "support/LogCapture.h"
#include "support/PassTime.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

class FakeProbe : public DesktopHostProbe
{
public:
    DesktopHostFacts current;
    DesktopHostFacts facts() const override { return current; }
    // Stores before it emits, because a slot that answers changed() may call facts() at once and
    // must get the new state.
    void set(const DesktopHostFacts& facts)
    {
        current = facts;
        emit changed();
    }
};

class FakeIcons : public DesktopIcons
{
public:
    bool supported = true;
    bool visible = true;
    bool refuses = false;
    QString followed;
    bool isSupported() const override { return supported; }
    QString backendName() const override { return QStringLiteral("fake"); }
    void queryVisible(std::function<void(bool)> done) override { done(visible); }
    // Answers before it returns. A refusal leaves visible as it was and reports false, so a later
    // queryVisible still tells what the desktop shows: with visible and refuses both true,
    // setVisible(false) gives done(false) and the icons stay.
    void setVisible(bool show, std::function<void(bool)> done) override
    {
        if (!refuses)
            visible = show;
        done(!refuses);
    }
    void followProgram(const QString& program) override { followed = program; }
};

class CountingNotifier : public DesktopNotifier
{
public:
    QStringList notices;
    bool notify(const QString& title, const QString& body) override
    {
        notices << title + QStringLiteral(": ") + body;
        return true;
    }
};

// An empty program means that no icon program runs, an empty setting that there is none to feed a
// picture through, and expected names a program the session should still bring.
DesktopHostFacts desktop(QString program, QString setting, QString expected = {})
{
    DesktopHostFacts facts;
    facts.iconProgram = std::move(program);
    facts.wallpaperSetting = std::move(setting);
    facts.expectedIconProgram = std::move(expected);
    facts.desktopWindows = true;
    return facts;
}

// The feed owns its fake setting; the plain pointer kept in settings only lets a test look at it.
// Fakes for leftovers go to the controller instead, so they write their restores into a list of
// the fixture. Feeds and controller share the record at recordPath(), which is how a picture noted
// by one run can be given back by another.
class HostFixture : public ::testing::Test
{
protected:
    HostFixture()
        : icons(fakeIcons)
        , host({probe, defaults, icons, notifier, clock,
              [this](const QString& name) -> std::unique_ptr<WallpaperFeed> {
                  feedsMade << name;
                  auto fake = std::make_unique<FakeDesktopWallpaperSetting>(name);
                  settings << fake.get();
                  return std::make_unique<WallpaperFeed>(
                      std::move(fake), screens, clock, clock, [](const ScreenInfo&) { return new QWidget; },
                      data.filePath(QStringLiteral("Desktop")), WallpaperFeedRecord(recordPath()));
              },
              [this](const QString& name) -> std::unique_ptr<DesktopWallpaperSetting> {
                  auto fake = std::make_unique<FakeDesktopWallpaperSetting>(name);
                  leftoverNames << name;
                  fake->restoredElsewhere = &leftoverRestores;
                  return fake;
              },
              WallpaperFeedRecord(recordPath())})
    {
        screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 64, 48), {}, true)});
    }

    QString recordPath() const { return data.filePath(QStringLiteral("feed.json")); }
    void pass(std::chrono::milliseconds time) { passTime(clock, time); }
    QString way() const { return DesktopHostPolicy::wayName(host.choice().way); }

    QTemporaryDir data;
    VirtualClock clock;
    FakeScreens screens;
    Defaults defaults;
    FakeProbe probe;
    FakeIcons fakeIcons;
    DesktopIconsManager icons;
    CountingNotifier notifier;
    QStringList feedsMade;
    QList<FakeDesktopWallpaperSetting*> settings;
    QStringList leftoverNames;
    QList<QJsonObject> leftoverRestores;
    LogCapture log; // every decision is logged
    // Declared last: members are built in order and destroyed in reverse, so the fakes and the
    // folder used by host and its factories exist before it and outlast it.
    DesktopHostController host;
};

} // namespace

TEST_F(HostFixture, WaitsForTheSessionsIconProgramAndFeedsItWhenItComes)
{
    probe.current = desktop({}, {}, QStringLiteral("nemo-desktop"));
    host.start();
    EXPECT_EQ(way(), QStringLiteral("wait")) << "no window of ours that nemo-desktop would take for a rival";
    EXPECT_FALSE(host.showsWindows());
    pass(std::chrono::seconds(5));
    // The program comes after 5 seconds. The clock later runs on to 25, past the 16 by which an
    // unanswered wait has ended, so a wait still in force would show.
    probe.set(desktop(QStringLiteral("nemo-desktop"), QStringLiteral("cinnamon")));
    EXPECT_EQ(way(), QStringLiteral("feed"));
    EXPECT_EQ(feedsMade, QStringList {QStringLiteral("cinnamon")});
    EXPECT_EQ(fakeIcons.followed, QStringLiteral("nemo-desktop")) << "its own icon setting is the one to use";
    pass(std::chrono::seconds(20));
    EXPECT_EQ(way(), QStringLiteral("feed")) << "the wait's end changes nothing once the program came";
}

TEST_F(HostFixture, AnIconProgramThatNeverComesLeavesKivosOwnWindows)
{
    probe.current = desktop({}, {}, QStringLiteral("xfdesktop"));
    host.start();
    // The two checks bracket the limit: at 14 seconds the controller still waits, at 16 it has
    // gone live.
    pass(std::chrono::seconds(14));
    EXPECT_EQ(way(), QStringLiteral("wait"));
    pass(std::chrono::seconds(2));
    EXPECT_EQ(way(), QStringLiteral("live"));
    EXPECT_TRUE(host.showsWindows());
    EXPECT_TRUE(feedsMade.isEmpty());
}

TEST_F(HostFixture, HidingTheIconsMakesTheWallpaperLiveAndARefusalBringsTheStillBack)
{
    // Written before start(), as the first choice already depends on it: the same program and
    // setting without this wish give a feed.
    DesktopIconsManager::hideIcons.write(defaults, true);
    probe.current = desktop(QStringLiteral("xfdesktop"), QStringLiteral("xfconf"));
    host.start();
    EXPECT_EQ(way(), QStringLiteral("live"));
    EXPECT_EQ(host.choice().level, DesktopHostPolicy::Level::aboveDesktopProgram);
    EXPECT_TRUE(feedsMade.isEmpty()) << "no still picture for the moment the icons take to go";

    // The desktop kept its icons: covering them is no option.
    fakeIcons.refuses = true;
    // The fake answers false, so the icons stay and the controller has to fall back from live to
    // feed.
    icons.applyHidden(true);
    ASSERT_TRUE(waitUntil([&] { return way() == QLatin1String("feed"); }));
    EXPECT_EQ(feedsMade, QStringList {QStringLiteral("xfconf")});

    // Shown again by the user's own switch: still the still picture.
    DesktopIconsManager::hideIcons.write(defaults, false);
    fakeIcons.refuses = false;
    // The wish and the fake are changed first, so this request succeeds. One entry in feedsMade
    // afterwards proves that no second feed was built.
    icons.applyHidden(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(way(), QStringLiteral("feed"));
    EXPECT_EQ(feedsMade.size(), 1) << "the running feed goes on";
}

TEST_F(HostFixture, LeavingTheFeedPutsTheUsersWallpaperBack)
{
    probe.current = desktop(QStringLiteral("xfdesktop"), QStringLiteral("xfconf"));
    host.start();
    pass(std::chrono::seconds(2));
    ASSERT_EQ(settings.size(), 1);
    // The feed must have put its own picture up before the program quits, or there would be
    // nothing to undo.
    ASSERT_TRUE(waitUntil([&] { return !settings.first()->shown.isEmpty(); }));
    const QJsonObject users {{QStringLiteral("picture"), QStringLiteral("/home/u/Pictures/lake.jpg")}};

    // xfdesktop quits: Kivo's own windows take over, the user's wallpaper
    // goes back where xfdesktop will find it when it comes again.
    FakeDesktopWallpaperSetting* fed = settings.first();
    probe.set(desktop({}, {}));
    EXPECT_EQ(way(), QStringLiteral("live"));
    ASSERT_TRUE(waitUntil([&] { return !fed->restored.isEmpty(); }));
    EXPECT_EQ(fed->restored.last(), users);
}

TEST_F(HostFixture, ARecordACrashLeftGoesBackWhenThisStartDoesNotFeed)
{
    // Stands for a run that ended without giving the wallpaper back. No program and no setting
    // means no feed now, so the restore must go through the leftover factory, with the name taken
    // from the record.
    WallpaperFeedRecord(recordPath())
        .save(
            {QStringLiteral("xfconf"), QJsonObject {{QStringLiteral("picture"), QStringLiteral("/home/u/lake.jpg")}}});
    probe.current = desktop({}, {});
    host.start();
    ASSERT_TRUE(waitUntil([&] { return !WallpaperFeedRecord(recordPath()).load().has_value(); }));
    EXPECT_EQ(leftoverNames, QStringList {QStringLiteral("xfconf")});
    ASSERT_EQ(leftoverRestores.size(), 1);
    EXPECT_EQ(leftoverRestores.first().value(QStringLiteral("picture")).toString(), QStringLiteral("/home/u/lake.jpg"));
}

TEST_F(HostFixture, ARefusalIsSaidOnScreenOnce)
{
    probe.current = desktop(QStringLiteral("pcmanfm"), {});
    host.start();
    EXPECT_EQ(way(), QStringLiteral("refuse"));
    EXPECT_FALSE(host.showsWindows()) << "covering the icons is no option";
    // Three reports name the same program: the one at start(), an equal one, and one that differs
    // only in its evidence. Together they may give a single notice.
    probe.set(desktop(QStringLiteral("pcmanfm"), {}));
    DesktopHostFacts again = desktop(QStringLiteral("pcmanfm"), {});
    again.evidence = QStringLiteral("changed");
    probe.set(again);
    ASSERT_EQ(notifier.notices.size(), 1);
    EXPECT_TRUE(notifier.notices.first().contains(QLatin1String("pcmanfm")));
}
