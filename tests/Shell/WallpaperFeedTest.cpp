/*
 * Runs the wallpaper feed against a fake desktop setting, fake screens and a virtual clock. The
 * feed draws a view for each screen, saves the pictures in a temporary folder and hands their
 * paths to the setting, while a record on disk keeps what the user had before. Tests move the
 * clock with pass(), then wait for the hand-over, since that finishes separately from the clock.
 * Several follow the user's setting through a stop, a crash or a change made meanwhile.
 */
#include "Shell/WallpaperFeed.h"
#include "support/FakeDesktopWallpaperSetting.h"
#include "support/FakeScreens.h"
#include "support/PassTime.h"
#include "support/VirtualClock.h"
#include "support/WaitUntil.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

// A screen's desktop as the feed draws it: one colour the test changes,
// as a widget changes what it shows.
class ColourView : public QWidget
{
public:
    // Keeps the address, not the colour, so a test that changes the fixture's colour changes what
    // the next paint shows.
    explicit ColourView(const QColor* colour)
        : m_colour(colour)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), *m_colour); }

private:
    const QColor* m_colour;
};

// A desktop whose clock rolls its changed digits into place for the first
// moments of each minute: red while they roll, the colour once they rest.
class RollingView : public QWidget
{
public:
    RollingView(const QColor* colour, const VirtualClock* clock)
        : m_colour(colour)
        , m_clock(clock)
    {
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The first 1.5 s of a minute count as rolling: at 9:01:01 the remainder is 1000, so red;
        // at 9:00:30 it is 30000, so the resting colour.
        const bool rolling = m_clock->now().time().msecsSinceStartOfDay() % 60000 < 1500;
        QPainter(this).fillRect(rect(), rolling ? QColor(Qt::red) : *m_colour);
    }

private:
    const QColor* m_colour;
    const VirtualClock* m_clock;
};

class FeedFixture : public ::testing::Test
{
protected:
    // Starting half a minute in leaves room for the first hand-over before a minute turns: two
    // seconds later it is 9:00:32.
    FeedFixture()
        : clock(QDateTime(QDate(2026, 12, 18), QTime(9, 0, 30)))
    {
        screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 320, 200), {}, true),
            FakeScreens::make(QStringLiteral("B"), QRect(320, 0, 200, 100))});
        // The output names the setting is told.
        auto list = screens.screens();
        list[0].name = QStringLiteral("DP-1");
        list[1].name = QStringLiteral("HDMI-1");
        screens.setScreens(list);
    }

    std::unique_ptr<WallpaperFeed> makeFeed(bool onePicture = false, bool rolling = false)
    {
        // The feed takes ownership of the fake, and the raw pointer kept here lets tests inspect
        // it. It is valid only while that feed lives, and a second makeFeed() points it at the new
        // fake.
        auto fake = std::make_unique<FakeDesktopWallpaperSetting>(QStringLiteral("fake"), onePicture);
        setting = fake.get();
        return std::make_unique<WallpaperFeed>(
            std::move(fake), screens, clock, clock,
            [this, rolling](const ScreenInfo&) -> QWidget* {
                // The views point into the fixture, so a feed must be gone before the fixture is.
                // Tests hold it in a local variable, which sees to that.
                if (rolling)
                    return new RollingView(&colour, &clock);
                return new ColourView(&colour);
            },
            folder(), record());
    }
    QString folder() const { return data.filePath(QStringLiteral("Desktop")); }
    // Built anew on each call, so two of them share nothing but the path, and a test can look at
    // the record apart from the feed's own.
    WallpaperFeedRecord record() const { return WallpaperFeedRecord(data.filePath(QStringLiteral("feed.json"))); }

    void pass(std::chrono::milliseconds time) { passTime(clock, time); }
    // Passes on at least this many hand-overs; a test that must rule out an extra one compares the
    // size itself.
    bool waitForShown(int count)
    {
        return waitUntil([&] { return setting->shown.size() >= count; });
    }

    // Removes the folder with the pictures and the record when destroyed; declared first, so it
    // goes last.
    QTemporaryDir data;
    VirtualClock clock;
    FakeScreens screens;
    QColor colour = QColor(20, 40, 80);
    FakeDesktopWallpaperSetting* setting = nullptr;
};

} // namespace

TEST_F(FeedFixture, KeepsTheUsersSettingShowsEachScreenAndPutsItBack)
{
    // The test never puts this into the setting: it is what the fake must hold from the start for
    // the checks below to pass.
    const QJsonObject users = QJsonObject {{QStringLiteral("picture"), QStringLiteral("/home/u/Pictures/lake.jpg")}};
    auto feed = makeFeed();
    feed->start();
    pass(std::chrono::seconds(2));
    ASSERT_TRUE(waitForShown(1));
    const QList<DesktopWallpaperSetting::Picture> pictures = setting->shown.first();
    ASSERT_EQ(pictures.size(), 2);
    for (const DesktopWallpaperSetting::Picture& picture : pictures) {
        SCOPED_TRACE(qPrintable(picture.screenName));
        // A file that is missing or cannot be read gives a null image of size 0 x 0, so the size
        // check catches that too.
        const QImage saved(picture.path);
        EXPECT_EQ(saved.size(), picture.geometry.size());
        EXPECT_EQ(saved.pixelColor(3, 3), colour);
        EXPECT_TRUE(picture.path.startsWith(folder()));
    }
    EXPECT_EQ(pictures.first().screenName, QStringLiteral("DP-1"));
    // Kept on disk before anything changed, so a crash cannot lose it.
    ASSERT_TRUE(record().load().has_value());
    EXPECT_EQ(record().load()->original, users);
    EXPECT_EQ(feed->userPicture(), QStringLiteral("/home/u/Pictures/lake.jpg"));

    bool stopped = false;
    // The result comes through the callback, so the checks on the setting and the record have to
    // wait for it.
    feed->stop([&](bool ok) { stopped = ok; });
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_EQ(setting->current, users);
    EXPECT_FALSE(record().load().has_value());
    EXPECT_TRUE(QDir(folder()).entryList(QDir::Files).isEmpty()) << "the pictures no longer named are gone";
}

TEST_F(FeedFixture, ANewPictureGoesOutOnTheMinuteOnlyWhenAScreenChanged)
{
    auto feed = makeFeed();
    feed->start();
    // The clock goes from 9:00:30 to 9:00:32, so the first picture does not wait for a minute to
    // turn.
    pass(std::chrono::seconds(2));
    ASSERT_TRUE(waitForShown(1));
    const QString first = setting->shown.last().first().path;

    // Nothing changed: the turn of the minute hands nothing over.
    pass(std::chrono::seconds(60));
    EXPECT_EQ(setting->shown.size(), 1);

    colour = QColor(200, 100, 50);
    // The clock stood at 9:01:32 and now reads 9:01:52. The next 40 seconds take it past 9:02:00,
    // where the changed colour may go out.
    pass(std::chrono::seconds(20)); // not before the minute turns
    EXPECT_EQ(setting->shown.size(), 1);
    pass(std::chrono::seconds(40));
    ASSERT_TRUE(waitForShown(2));
    const QString second = setting->shown.last().first().path;
    EXPECT_NE(second, first) << "a setting handed the name it holds would see no change";
    EXPECT_EQ(QImage(second).pixelColor(3, 3), colour);

    // A change the user makes shows within seconds, whatever the minute.
    colour = QColor(10, 200, 10);
    feed->refreshSoon();
    // From 9:02:32 to 9:02:34 no minute turns, so this hand-over can only come from refreshSoon().
    pass(std::chrono::seconds(2));
    ASSERT_TRUE(waitForShown(3));
    EXPECT_EQ(QImage(setting->shown.last().first().path).pixelColor(3, 3), colour);
}

TEST_F(FeedFixture, TheMinutesPictureWaitsForTheClocksDigitsToRest)
{
    auto feed = makeFeed(false, true);
    feed->start();
    pass(std::chrono::seconds(2));
    ASSERT_TRUE(waitForShown(1));

    // The picture stays up for a minute: one taken mid-roll would show
    // half-drawn digits all that time.
    colour = QColor(200, 100, 50);
    // From 9:00:32 to 9:01:07, past both the turn and the 1.5 s of red after it. A picture taken
    // right at 9:01:00 would be red and fail the colour check.
    pass(std::chrono::seconds(35));
    ASSERT_TRUE(waitForShown(2));
    EXPECT_EQ(QImage(setting->shown.last().first().path).pixelColor(3, 3), colour);
}

TEST_F(FeedFixture, AWallpaperTheUserSetsMeanwhileIsTheOnePutBack)
{
    auto feed = makeFeed();
    feed->start();
    pass(std::chrono::seconds(2));
    ASSERT_TRUE(waitForShown(1));
    const QJsonObject chosen {{QStringLiteral("picture"), QStringLiteral("/home/u/Pictures/forest.png")}};
    // Stands for the user choosing another wallpaper while the feed runs: the setting no longer
    // names the feed's pictures.
    setting->current = chosen;
    // Without a changed colour the next minute would hand nothing over, and the test waits for a
    // second hand-over.
    colour = QColor(1, 2, 3);
    pass(std::chrono::seconds(60));
    ASSERT_TRUE(waitForShown(2));
    EXPECT_EQ(record().load()->original, chosen);
    bool stopped = false;
    feed->stop([&](bool) { stopped = true; });
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_EQ(setting->restored.last(), chosen);
}

TEST_F(FeedFixture, AfterACrashTheNextStartPutsBackTheUsersSettingNotOurs)
{
    const QJsonObject users {{QStringLiteral("picture"), QStringLiteral("/home/u/Pictures/lake.jpg")}};
    {
        auto feed = makeFeed();
        feed->start();
        pass(std::chrono::seconds(2));
        ASSERT_TRUE(waitForShown(1));
        // Gone without stop(): the record stays, the setting names our picture.
    }
    ASSERT_TRUE(record().load().has_value());

    // A start that feeds the same setting takes the user's from the record.
    {
        auto feed = makeFeed();
        // A path inside the feed's own folder, as a crash leaves it. It is set before start(), so
        // the feed meets its own picture there and must not take it for the user's.
        setting->current = QJsonObject {{QStringLiteral("picture"), folder() + QStringLiteral("/DP-1-1.png")}};
        feed->start();
        pass(std::chrono::seconds(2));
        ASSERT_TRUE(waitForShown(1));
        EXPECT_EQ(feed->userPicture(), QStringLiteral("/home/u/Pictures/lake.jpg"));
    }

    // A start that does not feed puts it back through a setting of that name.
    QString madeFor;
    QList<QJsonObject> restores;
    bool done = false;
    // Needs no feed object: the record supplies both the setting's name and the value to put back.
    // The block above also ended without stop(), so the record is still there.
    WallpaperFeed::restoreLeftover(
        record(),
        [&](const QString& name) {
            auto fake = std::make_unique<FakeDesktopWallpaperSetting>(name);
            madeFor = name;
            // The fake is handed away and may be gone by the time of the checks, so it notes its
            // restores in a list the test owns.
            fake->restoredElsewhere = &restores;
            return fake;
        },
        [&](bool ok) { done = ok; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The name makeFeed() gave its fake, which has come back by way of the record.
    EXPECT_EQ(madeFor, QStringLiteral("fake"));
    EXPECT_EQ(restores, QList<QJsonObject> {users});
    EXPECT_FALSE(record().load().has_value());
}

TEST_F(FeedFixture, ASettingThatCannotBeReadIsLeftAlone)
{
    auto feed = makeFeed();
    // Has to be set before start(), ahead of the feed's first look at the setting.
    setting->readable = false;
    QString problem;
    QObject::connect(feed.get(), &WallpaperFeed::unavailable, [&](const QString& why) { problem = why; });
    feed->start();
    // Runs to 9:01:40, across a minute's turn, so the check covers the regular hand-over as well
    // as the first.
    pass(std::chrono::seconds(70));
    EXPECT_TRUE(waitUntil([&] { return !problem.isEmpty(); }));
    EXPECT_TRUE(setting->shown.isEmpty());
    EXPECT_FALSE(record().load().has_value());
    EXPECT_FALSE(feed->isRunning());
}

TEST_F(FeedFixture, ADesktopThatTakesOnePictureGetsTheWholeDesktop)
{
    auto feed = makeFeed(true);
    feed->start();
    pass(std::chrono::seconds(2));
    ASSERT_TRUE(waitForShown(1));
    ASSERT_EQ(setting->shown.first().size(), 1);
    const DesktopWallpaperSetting::Picture whole = setting->shown.first().first();
    // The rectangle around both screens: 320 + 200 wide and as tall as the taller one, 200.
    EXPECT_EQ(whole.geometry, QRect(0, 0, 520, 200));
    const QImage saved(whole.path);
    EXPECT_EQ(saved.size(), QSize(520, 200));
    EXPECT_EQ(saved.pixelColor(400, 50), colour) << "the second screen where it lies";
    EXPECT_EQ(saved.pixelColor(400, 150), QColor(Qt::black)) << "below the smaller screen, nothing";
}

TEST_F(FeedFixture, AStopWhilePicturesAreHandedOverPutsTheUsersBackAfterThem)
{
    // The tools of a hand-over and those putting the user's setting back
    // run side by side; ours must not land last.
    const QJsonObject users {{QStringLiteral("picture"), QStringLiteral("/home/u/Pictures/lake.jpg")}};
    auto feed = makeFeed();
    setting->holdsShows = true;
    feed->start();
    pass(std::chrono::seconds(2));
    // The hand-over has begun but is held unfinished, which is the state stop() has to meet here.
    ASSERT_TRUE(waitUntil([&] { return setting->heldShows() == 1; }));
    bool stopped = false;
    feed->stop([&](bool) { stopped = true; });
    // Gives queued work a chance to run, so a restore made too early would show in the next check.
    QCoreApplication::processEvents();
    EXPECT_TRUE(setting->restored.isEmpty()) << "nothing is put back while our pictures are still going out";
    setting->release();
    ASSERT_TRUE(waitUntil([&] { return stopped; }));
    EXPECT_EQ(setting->current, users);
    EXPECT_FALSE(record().load().has_value());
}
