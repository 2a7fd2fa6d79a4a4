/*
 * Checks when the live wallpaper view runs, pauses or stands still, and what that costs in frames,
 * timers and scene builds. Each test makes a view wired to fakes for window coverage, display
 * activity and reduced motion, and to a virtual clock that serves as both time source and
 * scheduler. Time passes only through clock.advance, so fades, frame ticks and delayed rebuilds
 * can be stepped to exact moments.
 */
#include "Wallpapers/Engine/LiveWallpaperView.h"
#include "Render/BasicAnimation.h"
#include "Render/Layer.h"
#include "support/FakeDisplayActivity.h"
#include "support/FakeReduceMotion.h"
#include "support/FakeWindowCoverage.h"
#include "support/VirtualClock.h"

#include <QApplication>
#include <QScreen>
#include <gtest/gtest.h>

using namespace std::chrono_literals;
using State = LiveWallpaperView::ClockState;

namespace {

// A tiny stand-in scene: one layer whose opacity moves.
std::shared_ptr<Layer> tinyScene(LiveWallpaperID, const QSizeF& size, double)
{
    auto root = std::make_shared<Layer>();
    root->setAnchorPoint(QPointF(0, 0));
    root->setFrame(QRectF(QPointF(0, 0), size));
    root->setBackgroundColor(Qt::darkBlue);
    // No repeat count is set here, unlike in the settling scene, whose single run is what lets it
    // come to rest.
    auto fade = std::make_shared<BasicAnimation>(KeyPath("opacity"), 1.0, 0.5);
    fade->setDuration(4);
    root->addAnimation(fade, QStringLiteral("wp.opacity"));
    return root;
}

// A small square that slides once across a still sky, then rests.
std::shared_ptr<Layer> settlingScene(LiveWallpaperID, const QSizeF& size, double)
{
    auto root = std::make_shared<Layer>();
    root->setAnchorPoint(QPointF(0, 0));
    root->setFrame(QRectF(QPointF(0, 0), size));
    root->setBackgroundColor(Qt::darkBlue);
    auto square = std::make_shared<Layer>();
    // With the anchor at the corner, position.x is the left edge. The 20 wide square thus ends
    // covering x from 150 to 170.
    square->setAnchorPoint(QPointF(0, 0));
    square->setFrame(QRectF(10, 10, 20, 20));
    square->setBackgroundColor(Qt::yellow);
    auto slide = std::make_shared<BasicAnimation>(KeyPath("position.x"), 10.0, 150.0);
    slide->setDuration(1);
    slide->setRepeatCount(1);
    square->addAnimation(slide, QStringLiteral("wp.position.x"));
    root->addSublayer(square);
    return root;
}

// Owns the fakes and the clock that each view points to. Changing a fake after make() reaches the
// view at once, without an event loop turn.
class LiveWallpaperViewTest : public ::testing::Test
{
protected:
    // The work clock is handed over here, so a test that measures costs must set it before the
    // call.
    std::unique_ptr<LiveWallpaperView> make(LiveWallpaperID scene = LiveWallpaperID::tide, bool animated = true,
        LiveWallpaperView::SceneBuilder builder = tinyScene)
    {
        LiveWallpaperView::Environment env;
        env.coverage = &coverage;
        env.activity = &activity;
        env.reduceMotion = &reduceMotion;
        env.clock = &clock;
        env.scheduler = &clock;
        env.builder = std::move(builder);
        env.workClockNs = workClock;
        auto view = std::make_unique<LiveWallpaperView>(scene, animated, env);
        view->resize(200, 120);
        return view;
    }

    void coverScreen(bool covered)
    {
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // An empty list means no window is in the way.
        coverage.setWindows(covered ? QList<QRect> {screen} : QList<QRect> {});
    }

    VirtualClock clock;
    // Gives the time spent on work in nanoseconds, apart from the virtual clock that drives the
    // scene; empty unless a test sets it.
    std::function<qint64()> workClock;
    FakeWindowCoverage coverage;
    FakeDisplayActivity activity;
    FakeReduceMotion reduceMotion;
};

} // namespace

TEST_F(LiveWallpaperViewTest, PausedUntilShownThenRunning)
{
    auto view = make();
    // Making the view and giving it a size is not enough to start it or its frame timer.
    EXPECT_EQ(view->clockState(), State::paused);
    EXPECT_FALSE(view->isFrameTimerActive());
    view->show();
    EXPECT_EQ(view->clockState(), State::running);
    EXPECT_TRUE(view->isFrameTimerActive());
    EXPECT_EQ(view->scenesBuilt(), 1);
    view->hide();
    EXPECT_EQ(view->clockState(), State::paused);
    EXPECT_FALSE(view->isFrameTimerActive());
}

TEST_F(LiveWallpaperViewTest, FramesAreDrawnOnlyWhileSomethingMoves)
{
    auto view = make(LiveWallpaperID::tide, true, settlingScene);
    view->show();
    clock.advance(500ms);
    const int moving = view->framesPainted();
    // 500 ms at 33 ms a frame is about 15 frames; ten leaves room for the start.
    EXPECT_GE(moving, 10) << "the square slides: a frame per tick";
    // Now 1500 ms after showing, past the one second slide.
    clock.advance(1000ms); // the slide ends
    const int settled = view->framesPainted();
    clock.advance(2000ms);
    EXPECT_EQ(view->framesPainted(), settled) << "nothing moves: no frame is drawn";
    // The clock counts as running even though no frames are painted: rest in the scene is not a
    // pause.
    EXPECT_EQ(view->clockState(), State::running);

    // What shows is the scene at rest: the square at its end, none at its start.
    const QImage shown = view->grab().toImage();
    // x 160 lies inside the square at its end, x 20 inside where it began. The square must stay
    // where the slide left it, not go back to its frame.
    EXPECT_EQ(shown.pixelColor(160, 20), QColor(Qt::yellow));
    EXPECT_EQ(shown.pixelColor(20, 20), QColor(Qt::darkBlue));
}

TEST_F(LiveWallpaperViewTest, CostlyFramesComeLessOftenUntilTheSceneChanges)
{
    struct Case {
        qint64 costMs; // the work of each frame
        std::chrono::milliseconds interval;
    };
    // 6 ms of work settles at 50 ms between frames; 15 ms would call for a longer wait but is held
    // at 66 ms.
    for (const Case& c : {Case {1, 33ms}, Case {6, 50ms}, Case {15, 66ms}}) {
        qint64 now = 0;
        // Every reading is the cost later than the one before: each
        // measured stretch of work takes the cost.
        workClock = [&now, cost = c.costMs] { return now += cost * 1'000'000; };
        // The view is declared after the counter its work clock writes to, so it is destroyed
        // first.
        auto view = make(LiveWallpaperID::tide, true, settlingScene);
        view->show();
        // Nothing has been measured yet, so the view starts at the preferred rate whatever the
        // cost.
        EXPECT_EQ(view->frameInterval(), 33ms);
        clock.advance(1000ms);
        EXPECT_EQ(view->frameInterval(), c.interval) << c.costMs << " ms a frame";
        const qint64 read = now;
        clock.advance(1000ms);
        // Each tick reads the work clock twice, at the start and end of its work, and each reading
        // adds the cost. At 6 ms and a 50 ms interval, one second adds 20 * 2 * 6 = 240 ms, and
        // 240 / 12 gives back the 20 ticks.
        const qint64 ticks = (now - read) / (2 * c.costMs * 1'000'000);
        EXPECT_NEAR(double(ticks), 1000.0 / double(c.interval.count()), 1.0) << c.costMs << " ms a frame";
        // Another scene is measured afresh, from the preferred rate.
        view->setWallpaper(LiveWallpaperID::rain);
        EXPECT_EQ(view->frameInterval(), 33ms);
        EXPECT_TRUE(view->isFrameTimerActive());
    }
}

TEST_F(LiveWallpaperViewTest, EveryReasonNobodySeesItPausesAndResumesWhereItStopped)
{
    // A reason for nobody seeing the view, with a function that turns it on and off.
    struct Case {
        const char* name;
        std::function<void(bool)> set;
    };
    const Case cases[] = {
        {"covered by a fullscreen window", [this](bool on) { coverScreen(on); }},
        {"screens asleep", [this](bool on) { activity.setAsleep(on); }},
        {"session inactive", [this](bool on) { activity.setInactive(on); }},
    };
    for (const Case& c : cases) {
        // A fresh view for each reason; the last one is gone by then, so the count of pending
        // timers on the shared clock covers this view alone.
        auto view = make();
        view->show();
        clock.advance(2000ms);
        ASSERT_EQ(view->clockState(), State::running) << c.name;
        const double before = view->sceneTime();
        c.set(true);
        EXPECT_EQ(view->clockState(), State::paused) << c.name;
        EXPECT_FALSE(view->isFrameTimerActive()) << c.name;
        // Pausing must leave nothing scheduled, not merely skip the drawing.
        EXPECT_EQ(clock.pendingTimers(), 0) << c.name;
        clock.advance(5000ms);
        EXPECT_DOUBLE_EQ(view->sceneTime(), before) << c.name;
        c.set(false);
        EXPECT_EQ(view->clockState(), State::running) << c.name;
        EXPECT_TRUE(view->isFrameTimerActive()) << c.name;
        clock.advance(1000ms);
        // One second after resuming the scene is one second further on. The five seconds spent
        // paused are not caught up.
        EXPECT_NEAR(view->sceneTime(), before + 1.0, 1e-9) << c.name;
    }
}

TEST_F(LiveWallpaperViewTest, CoverOnAnotherScreenLeavesItRunning)
{
    auto view = make();
    view->show();
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // A window of the screen's size, moved right by one screen width, touches no part of the
    // primary screen.
    coverage.setWindows({screen.translated(screen.width(), 0)});
    EXPECT_EQ(view->clockState(), State::running);
}

TEST_F(LiveWallpaperViewTest, ReduceMotionFreezesOnTheStillFrameAndResumesFromIt)
{
    auto view = make();
    view->show();
    clock.advance(3000ms);
    reduceMotion.setReduce(true);
    EXPECT_EQ(view->clockState(), State::still);
    // The scene time jumps from about 3 to the still time of tide, the scene make() uses by
    // default.
    EXPECT_DOUBLE_EQ(view->sceneTime(), 1000.0);
    EXPECT_FALSE(view->isFading()); // the notification path does not fade
    EXPECT_FALSE(view->isFrameTimerActive());
    // Still wins over paused.
    coverScreen(true);
    EXPECT_EQ(view->clockState(), State::still);
    coverScreen(false);
    reduceMotion.setReduce(false);
    EXPECT_EQ(view->clockState(), State::running);
    clock.advance(500ms);
    // It goes on from the still frame at 1000, not from the 3 seconds reached before, so the
    // picture does not jump.
    EXPECT_NEAR(view->sceneTime(), 1000.5, 1e-9);
}

TEST_F(LiveWallpaperViewTest, MotionOffFadesIntoTheStillFrameThenStopsFrames)
{
    auto view = make(LiveWallpaperID::breathe);
    view->show();
    view->setAnimated(false);
    EXPECT_EQ(view->clockState(), State::still);
    // Breathe has a still time of its own, which shows that the value is looked up per scene.
    EXPECT_DOUBLE_EQ(view->sceneTime(), 1003.6);
    EXPECT_TRUE(view->isFading());
    // The state is already still, but the fade needs frames, so the timer runs until the fade is
    // over.
    EXPECT_TRUE(view->isFrameTimerActive());
    clock.advance(700ms);
    EXPECT_FALSE(view->isFading());
    EXPECT_FALSE(view->isFrameTimerActive());
    EXPECT_EQ(clock.pendingTimers(), 0);
}

TEST_F(LiveWallpaperViewTest, ChangingTheSceneWhileStillCrossFadesToItsStillFrame)
{
    auto view = make(LiveWallpaperID::breathe, false);
    view->show();
    ASSERT_EQ(view->clockState(), State::still);
    view->setWallpaper(LiveWallpaperID::dunes);
    // The first build came with showing the view; the new scene is built at once, without the wait
    // that resizes have.
    EXPECT_EQ(view->scenesBuilt(), 2);
    EXPECT_TRUE(view->isFading());
    EXPECT_DOUBLE_EQ(view->sceneTime(), 1000.0);
    clock.advance(900ms);
    EXPECT_FALSE(view->isFrameTimerActive());
    // The same scene again does nothing.
    view->setWallpaper(LiveWallpaperID::dunes);
    // Motion is off already, so asking again must not start another fade.
    view->setAnimated(false);
    EXPECT_EQ(view->scenesBuilt(), 2);
    EXPECT_FALSE(view->isFading());
}

TEST_F(LiveWallpaperViewTest, ResizesRebuildOnceAfterTheyStop)
{
    auto view = make();
    view->show();
    ASSERT_EQ(view->scenesBuilt(), 1);
    view->resize(300, 150);
    clock.advance(200ms);
    view->resize(320, 160);
    // 450 ms after the first resize but only 250 ms after the second. Each resize starts the wait
    // anew, so nothing is rebuilt yet.
    clock.advance(250ms);
    EXPECT_EQ(view->scenesBuilt(), 1); // still stretched
    EXPECT_TRUE(view->isRebuildPending());
    // Now 350 ms after the last resize: the wait is over, and both resizes together cost one
    // build, at the final size.
    clock.advance(100ms);
    EXPECT_EQ(view->scenesBuilt(), 2);
    EXPECT_EQ(view->builtSize(), QSizeF(320, 160));

    // Back to the built size before the wait ends: no rebuild.
    view->resize(400, 200);
    clock.advance(100ms);
    // The wait has long passed at the end, yet the count stays at 2, because the scene already
    // fits this size.
    view->resize(320, 160);
    clock.advance(400ms);
    EXPECT_EQ(view->scenesBuilt(), 2);
}

TEST_F(LiveWallpaperViewTest, TinyBoundsBuildNothing)
{
    auto view = make();
    // One pixel of width is too little for a scene, whatever the height.
    view->resize(1, 500);
    view->show();
    EXPECT_EQ(view->scenesBuilt(), 0);
    view->resize(300, 200);
    // The first usable size builds straight away: with no scene yet to stretch, there is nothing
    // to show during a wait.
    EXPECT_EQ(view->scenesBuilt(), 1);
}

TEST_F(LiveWallpaperViewTest, StillTimes)
{
    // The still time can be asked for without a view, and differs between scenes.
    EXPECT_DOUBLE_EQ(LiveWallpaperView::stillTime(LiveWallpaperID::breathe), 1003.6);
    EXPECT_DOUBLE_EQ(LiveWallpaperView::stillTime(LiveWallpaperID::aurora), 1000.0);
}
