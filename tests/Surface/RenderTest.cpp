/*
 * Renders the whole desktop view off screen and checks pixels, or counts how often its parts are
 * built, drawn and painted. Settings, registrations and providers come from the shared fixture and
 * are set before the root view is made, unless a test is about changing them later. A later change
 * to the background takes effect through reevaluate; widget changes take effect once events have
 * run. Animations are ended by hand before a final picture is read, since a fade or move in
 * progress would give mixed pixels.
 */
#include "Surface/AmbientBackgroundView.h"
#include "Surface/RootWallpaperView.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetColumnLayer.h"
#include "support/ViewsTestSupport.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The region of every paint a widget receives.
class PaintRecorder : public QObject
{
public:
    // Adds up from the moment the filter is installed and is not reset, in the watched widget's
    // own coordinates. An empty region means no paint has arrived since.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // Returning false lets the event go on to the widget, so watching does not stop it from
        // painting.
        return false;
    }
};

class Render : public testing::Test, protected ViewsFixture
{
protected:
    // Gives the settled picture: the root takes up the current settings, pending events run, the
    // animations are ended, and only then is it drawn.
    QImage render(RootWallpaperView& root)
    {
        root.reevaluate();
        QCoreApplication::processEvents();
        // A second round takes up what handling the first one may have posted.
        QCoreApplication::processEvents();
        root.widgetLayer()->finishAnimations();
        QImage image(root.size(), QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels. Clearing it first makes an alpha of 0 mean that
        // nothing was painted there.
        image.fill(Qt::transparent);
        // DrawChildren alone leaves out the root's own window background, which the default flags
        // would paint and so hide the clear pixels the tests look for.
        root.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    }
};

TEST_F(Render, TransparentModeLeavesEveryPixelClearButTheWidgets)
{
    prefs.setBackgroundMode(BackgroundMode::transparent);
    registerSolid(WidgetKind::moon, QSize(100, 50), Qt::red);
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    const QImage image = render(root);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(700, 500)), 0);
    // The widget area starts 48 to the right and 28 down, so the 100 by 50 moon covers (48, 28) to
    // (147, 77) and this reads (58, 38), well inside it.
    EXPECT_EQ(image.pixel(48 + 10, 28 + 10), qRgb(255, 0, 0));

    // The column is painted only where a widget stands, and all of it.
    const WidgetColumnLayer* layer = root.widgetLayer();
    // The region is in the layer's coordinates while the image is in the root's, so it has to be
    // moved before the two can be compared.
    const QRegion occupied = layer->occupiedRegion().translated(layer->mapTo(&root, QPoint()));
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == qRgb(255, 0, 0)) {
                ++red;
                EXPECT_TRUE(occupied.contains(QPoint(x, y))) << x << "," << y;
            }
        }
    }
    // Exactly 5000 red pixels: fewer would mean the widget was cut off or blended, more that it
    // was scaled or drawn twice.
    EXPECT_EQ(red, 100 * 50);
    // The rectangles of a QRegion do not overlap, so their areas can simply be added.
    qint64 area = 0;
    for (const QRect& rect : occupied)
        area += qint64(rect.width()) * rect.height();
    // The occupied region may be coarser than the widget, but it has to stay under three times its
    // 5000 pixels.
    EXPECT_LT(area, 3 * 100 * 50);
    EXPECT_GT(qint64(layer->width()) * layer->height(), 10 * area);
}

TEST_F(Render, ClockIsAnchoredBottomLeftOfTheWidgetArea)
{
    prefs.setBackgroundMode(BackgroundMode::transparent);
    registerSolid(WidgetKind::clock, QSize(200, 100), Qt::blue);
    registerSolid(WidgetKind::moon, QSize(100, 50), Qt::red);
    prefs.set(WidgetKind::clock, WidgetPlacement::always);
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    // The expected corners below are those of the registered 200 by 100, so the size option must
    // be the one that leaves it unscaled.
    prefs.setSize(WidgetKind::clock, WidgetSizeOption::medium);
    prefs.setSize(WidgetKind::moon, WidgetSizeOption::medium);
    // The second value is the left inset: it moves the area's left edge from 48 to 128 and takes
    // 80 from its width, while top and bottom stay.
    state.setDockInsets(EdgeInsets {0, 80, 0, 0});
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    const QImage image = render(root);
    // Widget area: left 48 + 80, bottom 600 - 28: the clock fills (128, 472)-(328, 572).
    EXPECT_EQ(root.widgetLayer()->geometry(), QRect(128, 28, 800 - 176, 600 - 56));
    // The points lie two pixels or so inside the clock's bottom left and top right corners; the
    // two after them lie just above and just below it.
    EXPECT_EQ(image.pixel(130, 570), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(326, 474), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(130, 470)), 0);
    EXPECT_EQ(qAlpha(image.pixel(130, 574)), 0);
    // The moon stays at the top of the area although the clock is at the bottom.
    EXPECT_EQ(image.pixel(130, 30), qRgb(255, 0, 0));
}

// The room is what a view of 440 by 100 should take up at this size option.
struct ScaleCase {
    WidgetSizeOption size;
    QSize room;
};

class ScaledRender : public Render, public testing::WithParamInterface<ScaleCase>
{
};

TEST_P(ScaledRender, WidgetTakesItsScaledRoom)
{
    prefs.setBackgroundMode(BackgroundMode::transparent);
    factory.registerKind(WidgetKind::moon, [](const WidgetViewContext&) {
        auto* view = new SolidTestView(QSize(440, 100), Qt::green);
        // An expanding width would let the view stretch across the area, yet the check at its
        // right edge expects it to end with its room.
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return view;
    });
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    prefs.setSize(WidgetKind::moon, GetParam().size);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(1200, 800);
    const QImage image = render(root);
    const QSize room = GetParam().room;
    // The last pixel inside the room, then points just past its right and bottom edges. For the
    // small size these are (421, 112), x = 423 and y = 114; the pixel right on the border is left
    // unchecked.
    EXPECT_EQ(image.pixel(48 + room.width() - 1, 28 + room.height() - 1), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(image.pixel(48 + room.width() + 1, 28 + 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(48 + 5, 28 + room.height() + 1)), 0);
}

// The rooms are 440 by 100 times 0.85 for small, giving 374 by 85, and times 1.3 for large, giving
// 572 by 130.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledRender,
    testing::Values(
        ScaleCase {WidgetSizeOption::small, QSize(374, 85)}, ScaleCase {WidgetSizeOption::large, QSize(572, 130)}));

TEST_F(Render, ColumnIsRenderedAgainOnlyWhenAWidgetChangesAndRepaintedWhereItLooksDifferent)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    SolidTestView* view = nullptr;
    // The builder passes the view out so that the test can change it later. The pointer holds only
    // as long as the root keeps this view, and nothing here may delete it.
    factory.registerKind(WidgetKind::moon, [&view](const WidgetViewContext&) {
        view = new SolidTestView(QSize(100, 50), Qt::red);
        return view;
    });
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    // Qt sends paint events only to visible widgets; without this the recorder would stay empty
    // whatever the layer does.
    root.show();
    render(root);
    QCoreApplication::processEvents();
    WidgetColumnLayer* layer = root.widgetLayer();
    PaintRecorder recorder;
    // Installed after the first picture has settled, so the paints of the start are not counted.
    layer->installEventFilter(&recorder);
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };

    // Drawing the column and painting it on screen are separate: renderCount tells of the first,
    // the recorder of the second. A state change that no widget here announces must cause neither.
    int before = layer->renderCount();
    state.setUptimeSeconds(42);
    settle();
    EXPECT_EQ(layer->renderCount(), before);
    ASSERT_NE(view, nullptr);

    // Announced, but drawn as before: drawn again, nothing repainted.
    view->setSize(QSize(100, 50));
    settle();
    EXPECT_GT(layer->renderCount(), before);
    EXPECT_TRUE(recorder.painted.isEmpty());

    // Grown: only the cells around it, not the whole column.
    before = layer->renderCount();
    // The recorder is still empty from the step before, so what it holds afterwards comes from
    // this growth alone.
    view->setSize(QSize(140, 60));
    settle();
    EXPECT_GT(layer->renderCount(), before);
    const QRect grown = recorder.painted.boundingRect();
    EXPECT_FALSE(grown.isEmpty());
    // The widget now covers 140 by 60, which is 8400 pixels. The painted bounds may be larger, but
    // must stay under a tenth of the layer.
    EXPECT_LT(qint64(grown.width()) * grown.height(), qint64(layer->width()) * layer->height() / 10);
}

// A widget that announces a change while nothing moves is drawn again in
// its own place only; the column must end up as a whole drawing makes it,
// the places it left clear and the occupied region exact.
TEST_F(Render, AChangedWidgetDrawnInPlaceLeavesTheColumnAsAWholeDrawingWould)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    SolidTestView* clock = nullptr;
    SolidTestView* moon = nullptr;
    factory.registerKind(WidgetKind::clock, [&clock](const WidgetViewContext&) {
        clock = new SolidTestView(QSize(200, 100), Qt::blue);
        return clock;
    });
    factory.registerKind(WidgetKind::moon, [&moon](const WidgetViewContext&) {
        moon = new SolidTestView(QSize(100, 50), Qt::red);
        return moon;
    });
    prefs.set(WidgetKind::clock, WidgetPlacement::always);
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    render(root);
    WidgetColumnLayer& layer = *root.widgetLayer();
    ASSERT_NE(clock, nullptr);
    ASSERT_NE(moon, nullptr);

    struct Change {
        const char* name;
        std::function<void()> apply;
    };
    // The changes add up in this order: the moon is already green when it shrinks to 60 by 30, and
    // grows to 180 by 90 from there. Shrinking tests that the strip left behind is cleared.
    const std::vector<Change> changes = {
        {"recoloured", [&] { moon->setColour(Qt::green); }},
        {"shrunk", [&] { moon->setSize(QSize(60, 30)); }},
        {"grown", [&] { moon->setSize(QSize(180, 90)); }},
        {"the one above grown, moving the other", [&] { clock->setSize(QSize(220, 140)); }},
        {"both at once",
            [&] {
                // Both widgets change before any event runs, so a single round has to cope with
                // two places at once.
                clock->setColour(Qt::yellow);
                moon->setColour(Qt::cyan);
            }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        change.apply();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        // Only a move animates (and is then drawn whole at its end).
        if (layer.isAnimating())
            layer.finishAnimations();
        // A deep copy, made before renderColumn draws everything anew. Comparing without one could
        // set the layer's picture against itself.
        const QImage inPlace = layer.columnImage().copy();
        const QRegion occupiedInPlace = layer.occupiedRegion();
        // The whole drawing is the reference for this step, and also the picture the next change
        // starts from.
        layer.renderColumn();
        EXPECT_EQ(inPlace, layer.columnImage());
        EXPECT_EQ(occupiedInPlace, layer.occupiedRegion());
    }
}

// The desktop's model changes every few seconds while the layers stay as
// they are: the background and the overlay must not be painted again for
// it, only the widget that changed.
TEST_F(Render, AChangeOfStateLeavesTheLayersUnpaintedAndInTheirOrder)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    // Gives the root an overlay to watch; it is made with the root's parent widget, so the root
    // owns it.
    providers.setOverlayFactory([](AppState&, QWidget* parent) {
        auto* overlay = new QWidget(parent);
        overlay->setAttribute(Qt::WA_TranslucentBackground);
        return overlay;
    });
    registerSolid(WidgetKind::moon, QSize(100, 50), Qt::red);
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    root.show();
    render(root);
    QCoreApplication::processEvents();
    ASSERT_NE(root.overlay(), nullptr);
    // The recorders come after the first render, which has to paint both layers once.
    PaintRecorder background;
    root.backgroundView()->installEventFilter(&background);
    PaintRecorder overlay;
    root.overlay()->installEventFilter(&overlay);

    // Two changes of the model and one of a preference, none of which alters what the background
    // or the overlay shows.
    const std::function<void()> changes[] = {
        [this] { state.setUptimeSeconds(42); },
        [this] { state.setNow(QDateTime(QDate(2026, 3, 4), QTime(10, 31))); },
        [this] { prefs.setUse24HourClock(!prefs.use24HourClock()); },
    };
    for (const auto& change : changes) {
        change();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(background.painted.isEmpty()) << background.painted.boundingRect().width();
    EXPECT_TRUE(overlay.painted.isEmpty()) << overlay.painted.boundingRect().width();

    QList<QWidget*> order;
    // Qt keeps child widgets in stacking order, the lowest first, so this list tells which layer
    // covers which. Children that are not widgets are skipped.
    for (QObject* child : root.children()) {
        if (auto* widget = qobject_cast<QWidget*>(child))
            order.append(widget);
    }
    const QList<QWidget*> expected {root.backgroundView(), root.overlay(), root.widgetLayer()};
    // Compares the full list, so an extra layer fails as much as a wrong order does.
    EXPECT_EQ(order, expected);
}

TEST_F(Render, AmbientPictureHasAGradientAndGlows)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(900, 600);
    const QImage image = render(root);
    EXPECT_NE(qobject_cast<AmbientBackgroundView*>(root.backgroundView()), nullptr);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 255);
    // Asked for at the same size as the root, so the centre can be used directly as a pixel of the
    // image.
    const auto glows = AmbientBackgroundView::glows(QSizeF(900, 600));
    const QPoint centre = glows[0].centre.toPoint();
    const QColor atGlow(image.pixel(centre));
    const QColor corner(image.pixel(899, 599));
    // The margin of 5, on a scale from 0 to 255, keeps a mere rounding difference from passing as
    // a glow.
    EXPECT_GT(atGlow.lightness(), corner.lightness() + 5);
    EXPECT_NE(QColor(image.pixel(5, 5)), QColor(image.pixel(5, 595))); // the vertical gradient
}

TEST_F(Render, LiveModeUsesTheProvidedSceneViewAndCustomModeFallsBackToJellies)
{
    std::optional<LiveWallpaperID> built;
    providers.setSceneViewFactory([&built](LiveWallpaperID scene, bool, QWidget*) {
        built = scene;
        return new QWidget;
    });
    prefs.setBackgroundMode(BackgroundMode::custom);
    // Constructing the root already builds its background: the scene is checked next without a
    // reevaluate in between.
    RootWallpaperView root(state, prefs, factory, providers);
    EXPECT_EQ(built, LiveWallpaperID::jellies);
    EXPECT_EQ(root.scrim(), nullptr);

    // Starts true, so finding it false afterwards shows both that the custom factory ran and what
    // it was told.
    bool animated = true;
    providers.setCustomViewFactory([&animated](const CustomWallpaperInfo&, bool animate, QWidget*) {
        animated = animate;
        return new QWidget;
    });
    // The provider changes while the root exists, so reevaluate has to ask the providers again
    // instead of keeping its first answer.
    providers.setActiveCustomWallpaper([](const PreferencesStore&) {
        return std::optional(CustomWallpaperInfo {QStringLiteral("A"), CustomWallpaperInfo::Kind::svg, std::nullopt});
    });
    root.reevaluate();
    EXPECT_FALSE(animated); // an SVG without the animated flag stays still
    EXPECT_NE(root.scrim(), nullptr);
}

TEST_F(Render, SceneAndMotionChangesGoToThePlayingSceneView)
{
    // The view playing the scene takes a new scene or motion setting itself
    // (so it cross-fades and keeps its clock) instead of being replaced.
    struct Call {
        LiveWallpaperID scene;
        bool animated;
    };
    int built = 0;
    std::vector<Call> handed;
    // The updater's answer: true means the view took the change, false makes the root build a new
    // one.
    bool accept = true;
    providers.setSceneViewFactory([&built](LiveWallpaperID, bool, QWidget*) {
        ++built;
        return new QWidget;
    });
    providers.setSceneViewUpdater([&](QWidget*, LiveWallpaperID scene, bool animated) {
        // Recorded before answering, so refused changes would be listed too. The list is checked
        // before the first refusal.
        handed.push_back({scene, animated});
        return accept;
    });
    prefs.setBackgroundMode(BackgroundMode::live);
    prefs.setLiveWallpaper(LiveWallpaperID::tide);
    prefs.setLiveWallpaperMotion(true);
    RootWallpaperView root(state, prefs, factory, providers);
    root.reevaluate();
    QWidget* playing = root.backgroundView();
    ASSERT_NE(playing, nullptr);
    // Still one: the reevaluate after construction found the same scene and motion and kept the
    // view.
    EXPECT_EQ(built, 1);

    prefs.setLiveWallpaper(LiveWallpaperID::aurora);
    root.reevaluate();
    prefs.setLiveWallpaperMotion(false);
    root.reevaluate();
    root.reevaluate(); // nothing new: nothing handed
    EXPECT_EQ(root.backgroundView(), playing);
    EXPECT_EQ(built, 1);
    // Two entries for three calls to reevaluate. It is an ASSERT because the lines after it index
    // the list.
    ASSERT_EQ(handed.size(), 2u);
    EXPECT_EQ(handed[0].scene, LiveWallpaperID::aurora);
    EXPECT_TRUE(handed[0].animated);
    EXPECT_EQ(handed[1].scene, LiveWallpaperID::aurora);
    EXPECT_FALSE(handed[1].animated);

    // A view that cannot take the change is replaced; so is one that leaves
    // live mode and comes back.
    accept = false;
    prefs.setLiveWallpaper(LiveWallpaperID::mist);
    root.reevaluate();
    EXPECT_EQ(built, 2);
    // Accepting again makes sure that the third build comes from leaving live mode, not from
    // another refusal.
    accept = true;
    prefs.setBackgroundMode(BackgroundMode::solid);
    root.reevaluate();
    prefs.setBackgroundMode(BackgroundMode::live);
    root.reevaluate();
    EXPECT_EQ(built, 3);
}

TEST_F(Render, AWidgetThatLeavesFadesOutWhereItStood)
{
    prefs.setBackgroundMode(BackgroundMode::transparent);
    registerSolid(WidgetKind::moon, QSize(100, 50), Qt::red);
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    render(root);
    WidgetColumnLayer& layer = *root.widgetLayer();
    // The column's picture has its own origin, so (10, 10) is inside the moon here without the 48
    // and 28 that the root's picture needs.
    ASSERT_EQ(layer.columnImage().pixel(10, 10), qRgb(255, 0, 0));

    prefs.set(WidgetKind::moon, WidgetPlacement::off);
    root.reevaluate();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    // Still there, on its way out.
    EXPECT_TRUE(layer.isAnimating());
    // Any alpha above 0 will do: how far the fade has come depends on the time that has passed.
    EXPECT_GT(qAlpha(layer.columnImage().pixel(10, 10)), 0);
    layer.finishAnimations();
    // Nothing drawn there (the picture may end before it).
    const QImage& gone = layer.columnImage();
    // The position is tested first, since reading a pixel outside a QImage gives no meaningful
    // result.
    EXPECT_TRUE(!gone.valid(10, 10) || qAlpha(gone.pixel(10, 10)) == 0);
    EXPECT_FALSE(layer.isAnimating());
}

} // namespace
