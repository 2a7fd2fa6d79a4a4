#include "Features/Pet/PetModule.h"
#include "Features/Pet/PetRootView.h"
#include "Features/Pet/PetStageView.h"
#include "FixedPetRandom.h"
#include "State/PetCues.h"
#include "Ui/BackgroundProviders.h"
#include "support/FakeWindowCoverage.h"
#include "support/FeatureRig.h"

#include <QCoreApplication>
#include <cmath>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

// What the view paints, without a window background under it.
QImage painted(QWidget& view)
{
    QImage image(view.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    view.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A pet window's stage on a 1920 x 1080 screen, driven by the virtual clock.
struct Stage {
    Stage()
        : view(PetStageView::Mode::roam, PetKind::cat, rig.clock, random)
    {
        view.resize(1920, 1080);
    }
    PetStageConfig config(std::optional<PetMotion::Act> cue = {}, std::optional<QDateTime> at = {}) const
    {
        PetStageConfig c;
        c.cue = cue;
        c.cueAt = at;
        return c;
    }
    void frames(int count)
    {
        for (int i = 0; i < count; ++i) {
            rig.clock.advance(16ms);
            view.tick();
        }
    }

    FeatureRig rig;
    FixedPetRandom random {0.5};
    PetStageView view;
};

// A pet window's root view on one 1920 x 1080 screen, with its sources.
struct RootRig {
    explicit RootRig(QMargins insets = {})
    {
        rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080), insets)});
    }
    ScreenInfo screen() const { return rig.screens.screens().front(); }

    FeatureRig rig;
    PetCues cues;
    BackgroundProviders backgrounds;
    FakeWindowCoverage coverage;
    FixedPetRandom random;
    PetServices services {rig.state, rig.prefs, cues, backgrounds, rig.screens, coverage, rig.clock, random};
};

TEST(PetStage, FirstTickPlacesThePetAlongItsRangeAboveTheBottom)
{
    Stage stage;
    PetStageConfig config = stage.config();
    config.bottomInset = 40;
    stage.view.apply(config);
    // Range [1.2h, width - 1.2h], 30 % along it.
    const double minX = 1.2 * 84;
    const double maxX = 1920 - 1.2 * 84;
    EXPECT_NEAR(stage.view.motion().x(), minX + 0.3 * (maxX - minX), 1.0);
    EXPECT_DOUBLE_EQ(stage.view.petOrigin().y(), 1080 - 40 - 8);
    EXPECT_EQ(stage.view.canvasRect().size(), QSizeF(252, 147));

    config.height = 112;
    stage.view.apply(config);
    stage.view.tick();
    EXPECT_EQ(stage.view.canvasRect().size(), QSizeF(336, 196));
}

TEST(PetStage, DrawsThePetOnItsGroundLineAndNothingWhenOff)
{
    Stage stage;
    stage.view.apply(stage.config());
    stage.frames(3);
    const QImage shown = painted(stage.view);
    const QRect canvas = stage.view.canvasRect().toAlignedRect();
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < shown.height(); y += 2) {
        for (int x = 0; x < shown.width(); x += 2) {
            if (qAlpha(shown.pixel(x, y)) > 100)
                ++(canvas.contains(x, y) ? inside : outside);
        }
    }
    EXPECT_GT(inside, 300);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(canvas.top(), 1080 - 200); // along the bottom of the screen

    PetStageConfig off = stage.config();
    off.enabled = false;
    stage.view.apply(off);
    const QImage hidden = painted(stage.view);
    // The patch reaches a little below the screen's edge: look at what shows.
    const QRect area = canvas & hidden.rect();
    bool any = false;
    for (int y = area.top(); y < area.bottom() && !any; ++y) {
        for (int x = area.left(); x < area.right() && !any; ++x)
            any = qAlpha(hidden.pixel(x, y)) > 0;
    }
    EXPECT_FALSE(any);
}

TEST(PetStage, NarrowScreenKeepsThePetWithinAPoint)
{
    Stage stage;
    stage.view.resize(150, 400);
    stage.view.apply(stage.config());
    stage.frames(200);
    EXPECT_GE(stage.view.motion().x(), 1.2 * 84);
    // Within the one-point range, give or take the last step.
    EXPECT_LE(stage.view.motion().x(), 1.2 * 84 + 1.5);
}

TEST(PetStage, ActsOnAFreshCueOnce)
{
    struct Case {
        const char* what;
        std::chrono::seconds age;
        bool acted;
    };
    const Case cases[] = {{"5 s old", 5s, true}, {"19 s old", 19s, true}, {"25 s old", 25s, false}};
    for (const Case& c : cases) {
        Stage stage;
        stage.view.apply(stage.config());
        const QDateTime at = stage.rig.clock.now();
        stage.rig.clock.advance(c.age);
        stage.view.apply(stage.config(PetMotion::Act::celebrate, at));
        EXPECT_EQ(stage.view.motion().act().has_value(), c.acted) << c.what;
    }

    Stage stage;
    const QDateTime first = stage.rig.clock.now();
    stage.view.apply(stage.config(PetMotion::Act::celebrate, first));
    ASSERT_TRUE(stage.view.motion().act());
    stage.frames(400);
    ASSERT_FALSE(stage.view.motion().act());
    // The same configuration again (the model published again): nothing new.
    stage.view.apply(stage.config(PetMotion::Act::celebrate, first));
    EXPECT_FALSE(stage.view.motion().act());
    // The same cue with a new date is a new cue.
    stage.view.apply(stage.config(PetMotion::Act::celebrate, stage.rig.clock.now()));
    EXPECT_TRUE(stage.view.motion().act());
}

TEST(PetStage, RunsOnlyWhileThereIsSomethingToSee)
{
    Stage stage;
    stage.view.apply(stage.config());
    EXPECT_FALSE(stage.view.isRunning()); // not shown yet
    stage.view.show();
    EXPECT_TRUE(stage.view.isRunning());

    stage.view.setOccluded(true);
    EXPECT_FALSE(stage.view.isRunning());
    stage.view.setOccluded(false);
    EXPECT_TRUE(stage.view.isRunning());
    EXPECT_EQ(stage.view.currentFPS(), 0); // the rate is set again on the next frame

    PetStageConfig off = stage.config();
    off.enabled = false;
    stage.view.apply(off);
    EXPECT_FALSE(stage.view.isRunning());
    stage.view.apply(stage.config());
    EXPECT_TRUE(stage.view.isRunning());
    stage.view.hide();
    EXPECT_FALSE(stage.view.isRunning());
}

TEST(PetStage, ACoveredPetNeitherStepsNorDrawsWhenItsSourcesChange)
{
    Stage stage;
    stage.view.apply(stage.config());
    stage.view.show();
    stage.view.setOccluded(true);
    const std::optional<double> coveredAt = stage.view.motion().lastDate();
    // The model republishes every few seconds, and each time the root view
    // applies its configuration again: under a fullscreen window none of
    // that may step or draw the pet.
    for (int i = 0; i < 5; ++i) {
        stage.rig.clock.advance(3s);
        PetStageConfig config = stage.config();
        config.bottomInset = i;
        stage.view.apply(config);
    }
    stage.view.resize(1600, 900);
    EXPECT_EQ(stage.view.motion().lastDate(), coveredAt);

    // Uncovered, it moves on from where it was.
    stage.view.setOccluded(false);
    stage.frames(1);
    EXPECT_NE(stage.view.motion().lastDate(), coveredAt);
}

// Paint events a widget receives.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

TEST(PetStage, APetAtRestIsDrawnAgainOnlyWhenAPixelOfItWouldChange)
{
    Stage stage;
    PetStageConfig napping = stage.config();
    napping.focusNap = true;
    stage.view.apply(napping);
    stage.view.show();
    const auto run = [&stage](std::chrono::milliseconds span) {
        for (auto t = 0ms; t < span; t += 125ms) {
            stage.rig.clock.advance(125ms);
            stage.view.tick();
            QCoreApplication::processEvents();
        }
    };
    run(20s);
    ASSERT_EQ(stage.view.motion().behavior(), PetMotion::Behavior::sleep);
    ASSERT_LE(stage.view.motion().preferredFPS(), 8);

    // Asleep it breathes by fractions of a pixel: of 80 frames only those
    // that move its outline by a visible step are drawn, though some are.
    PaintCount count;
    stage.view.installEventFilter(&count);
    run(10s);
    EXPECT_GT(count.paints, 0);
    EXPECT_LT(count.paints, 40);
}

TEST(PetStage, TheShiftOfTwoFramesIsTheLargestMoveOfAnyOutlinePoint)
{
    PetParts still;
    still.torso.addEllipse(QRectF(10, 10, 40, 20));
    still.head.addEllipse(QRectF(45, 0, 12, 12));
    EXPECT_EQ(PetStageView::largestShift(still, still), 0);

    PetParts breathed = still;
    breathed.torso = QPainterPath();
    breathed.torso.addEllipse(QRectF(10, 9.9, 40, 20.2));
    EXPECT_NEAR(PetStageView::largestShift(still, breathed), 0.1, 1e-9);

    PetParts turned = still;
    turned.head.addEllipse(QRectF(0, 0, 3, 3)); // built differently
    EXPECT_TRUE(std::isinf(PetStageView::largestShift(still, turned)));
}

TEST(PetStage, FrameRateCapFollowsTheDrawingCost)
{
    // Seconds per frame -> frames per second; the limits themselves fall
    // to the lower rate.
    const std::pair<double, double> cases[]
        = {{0.0005, 60}, {0.00099, 60}, {0.001, 45}, {0.0014, 45}, {0.0015, 30}, {0.02, 30}};
    for (const auto& [cost, fps] : cases)
        EXPECT_EQ(PetStageView::frameRateCap(cost), fps) << cost;
}

TEST(PetStage, AWalkIsDrawnOftenEnoughToMoveAboutAPixelAndAHalfAFrame)
{
    // Device pixels a second -> frames per second: a slow walk at the floor
    // of 24, faster ones at a step of 1.5 pixels, never more than 60.
    const std::pair<double, double> cases[]
        = {{0, 24}, {20, 24}, {36, 24}, {36.1, 25}, {45, 30}, {60, 40}, {89.9, 60}, {90, 60}, {400, 60}};
    for (const auto& [speed, fps] : cases)
        EXPECT_EQ(PetStageView::walkingRate(speed), fps) << speed;
}

TEST(PetStage, LongGapsAndClockStepsBackStayBounded)
{
    Stage stage;
    stage.view.apply(stage.config());
    const double x = stage.view.motion().x();
    stage.rig.clock.advance(10min);
    stage.view.tick();
    // At most a tenth of a second passed for the pet.
    EXPECT_LT(std::abs(stage.view.motion().x() - x), 0.1 * 1.5 * 84);
}

TEST(PetStage, PortraitStandsCentredAndNeverTravels)
{
    FeatureRig rig;
    FixedPetRandom random(0.0);
    PetStageView portrait(PetStageView::Mode::portrait, PetKind::dog, rig.clock, random);
    portrait.resize(200, 100);
    PetStageConfig config;
    config.kind = PetKind::fox;
    config.height = 60;
    portrait.apply(config);
    for (int i = 0; i < 300; ++i) {
        rig.clock.advance(16ms);
        portrait.tick();
    }
    EXPECT_EQ(portrait.motion().kind(), PetKind::fox);
    EXPECT_TRUE(portrait.motion().confined());
    EXPECT_DOUBLE_EQ(portrait.petOrigin().y(), 100 - 6);
    EXPECT_EQ(portrait.motion().facingSign(), 1);
}

TEST(PetRootView, GathersTheConfigurationFromItsSources)
{
    RootRig sources(QMargins(0, 0, 0, 48));
    FeatureRig& rig = sources.rig;
    PetCues& cues = sources.cues;
    FakeWindowCoverage& coverage = sources.coverage;
    const ScreenInfo screen = sources.screen();
    rig.prefs.setPetEnabled(true);
    rig.prefs.setPetKind(PetKind::rabbit);
    rig.prefs.setPetSize(PetSize::large);
    rig.prefs.setPetStyle(PetStyle::line);
    PetRootView root(sources.services, screen);
    PetStageConfig config = root.currentConfig();
    EXPECT_TRUE(config.enabled);
    EXPECT_EQ(config.kind, PetKind::rabbit);
    EXPECT_EQ(config.style, PetStyle::line);
    EXPECT_EQ(config.height, 112);
    EXPECT_EQ(config.bottomInset, 48);
    EXPECT_FALSE(config.cue);

    cues.post(PetCues::Cue::drinkWater, rig.clock.now());
    cues.setFocusNap(true);
    config = root.currentConfig();
    EXPECT_EQ(config.cue, PetMotion::Act::drinkWater);
    EXPECT_EQ(config.cueAt, rig.clock.now());
    EXPECT_TRUE(config.focusNap);
    // The stage saw the fresh cue as it was posted.
    EXPECT_EQ(root.stage()->config(), config);
    EXPECT_TRUE(root.stage()->motion().act());

    // A fullscreen window over the screen stops the frames.
    root.resize(screen.geometry.size());
    root.show();
    EXPECT_TRUE(root.stage()->isRunning());
    coverage.setWindows({screen.geometry});
    EXPECT_FALSE(root.stage()->isRunning());
}

TEST(PetRootView, ANewPetStartsAlongTheWidthOfItsScreen)
{
    RootRig sources;
    FeatureRig& rig = sources.rig;
    const ScreenInfo screen = sources.screen();
    rig.prefs.setPetEnabled(true);
    // Made, not yet shown: the first still frame is drawn right away.
    PetRootView root(sources.services, screen);
    const double minX = 1.2 * 84;
    const double maxX = 1920 - 1.2 * 84;
    EXPECT_NEAR(root.stage()->motion().x(), minX + 0.3 * (maxX - minX), 1.0);
}

// The sampled "no input for 90 s" flag reaches the pet through the model:
// 45 s of it asleep, and awake with a stretch on the first frame after the
// user is back. Between samples the flag stays as last published.
TEST(PetRootView, NapsOnTheModelsIdleFlagAndWakesWhenItClears)
{
    RootRig sources;
    FeatureRig& rig = sources.rig;
    const ScreenInfo screen = sources.screen();
    rig.prefs.setPetEnabled(true);
    PetRootView root(sources.services, screen);
    root.resize(screen.geometry.size());
    PetStageView& stage = *root.stage();
    const auto run = [&](std::chrono::milliseconds span) {
        for (auto t = 0ms; t < span; t += 100ms) {
            rig.clock.advance(100ms);
            stage.tick();
        }
    };
    const auto publish = [&](bool idle) {
        ActivitySummary activity = rig.state.activity();
        activity.isIdle = idle;
        rig.state.setActivity(activity);
    };
    run(5s);
    publish(true);
    run(44s);
    EXPECT_NE(stage.motion().behavior(), PetMotion::Behavior::sleep);
    // An unrelated change of the model republishes nothing about idleness.
    rig.state.setNow(rig.clock.now());
    run(2s);
    EXPECT_EQ(stage.motion().behavior(), PetMotion::Behavior::sleep);
    run(20s);
    EXPECT_EQ(stage.motion().behavior(), PetMotion::Behavior::sleep);
    publish(false);
    run(100ms);
    EXPECT_EQ(stage.motion().behavior(), PetMotion::Behavior::stretch);
}

TEST(PetModule, BuildsRootViewsAndTheSettingsPane)
{
    FeatureRig rig;
    PetCues cues;
    BackgroundProviders backgrounds;
    FakeWindowCoverage coverage;
    PetModule module(cues, backgrounds, coverage);
    rig.screens.setScreens({FakeScreens::make(QStringLiteral("A"), QRect(0, 0, 1920, 1080))});
    EXPECT_EQ(module.makeRootView(rig.screens.screens().front()), nullptr);
    module.registerWith(rig.context);
    EXPECT_TRUE(rig.panes.hasPane(SettingsTab::pet));
    std::unique_ptr<QWidget> root(module.makeRootView(rig.screens.screens().front()));
    EXPECT_NE(dynamic_cast<PetRootView*>(root.get()), nullptr);
}

} // namespace
