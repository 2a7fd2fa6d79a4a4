#include "Surface/AmbientBackgroundView.h"
#include "Surface/RootWallpaperView.h"
#include "Surface/WallpaperContentView.h"
#include "Surface/WidgetColumnLayer.h"
#include "support/ViewsTestSupport.h"

#include <gtest/gtest.h>

namespace {

class Render : public testing::Test, protected ViewsFixture
{
protected:
    QImage render(RootWallpaperView& root)
    {
        root.reevaluate();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        root.widgetLayer()->finishAnimations();
        QImage image(root.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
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
    EXPECT_EQ(image.pixel(48 + 10, 28 + 10), qRgb(255, 0, 0));
}

TEST_F(Render, ClockIsAnchoredBottomLeftOfTheWidgetArea)
{
    prefs.setBackgroundMode(BackgroundMode::transparent);
    registerSolid(WidgetKind::clock, QSize(200, 100), Qt::blue);
    registerSolid(WidgetKind::moon, QSize(100, 50), Qt::red);
    prefs.set(WidgetKind::clock, WidgetPlacement::always);
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    prefs.setSize(WidgetKind::clock, WidgetSizeOption::medium);
    prefs.setSize(WidgetKind::moon, WidgetSizeOption::medium);
    state.setDockInsets(EdgeInsets {0, 80, 0, 0});
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    const QImage image = render(root);
    // Widget area: left 48 + 80, bottom 600 - 28: the clock fills (128, 472)-(328, 572).
    EXPECT_EQ(root.widgetLayer()->geometry(), QRect(128, 28, 800 - 176, 600 - 56));
    EXPECT_EQ(image.pixel(130, 570), qRgb(0, 0, 255));
    EXPECT_EQ(image.pixel(326, 474), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(image.pixel(130, 470)), 0);
    EXPECT_EQ(qAlpha(image.pixel(130, 574)), 0);
    EXPECT_EQ(image.pixel(130, 30), qRgb(255, 0, 0));
}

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
        view->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        return view;
    });
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    prefs.setSize(WidgetKind::moon, GetParam().size);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(1200, 800);
    const QImage image = render(root);
    const QSize room = GetParam().room;
    EXPECT_EQ(image.pixel(48 + room.width() - 1, 28 + room.height() - 1), qRgb(0, 255, 0));
    EXPECT_EQ(qAlpha(image.pixel(48 + room.width() + 1, 28 + 5)), 0);
    EXPECT_EQ(qAlpha(image.pixel(48 + 5, 28 + room.height() + 1)), 0);
}

INSTANTIATE_TEST_SUITE_P(Sizes, ScaledRender,
    testing::Values(
        ScaleCase {WidgetSizeOption::small, QSize(374, 85)}, ScaleCase {WidgetSizeOption::large, QSize(572, 130)}));

TEST_F(Render, ColumnIsRenderedAgainOnlyWhenAWidgetChanges)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    SolidTestView* view = nullptr;
    factory.registerKind(WidgetKind::moon, [&view](const WidgetViewContext&) {
        view = new SolidTestView(QSize(100, 50), Qt::red);
        return view;
    });
    prefs.set(WidgetKind::moon, WidgetPlacement::always);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(800, 600);
    render(root);
    const int before = root.widgetLayer()->renderCount();
    state.setUptimeSeconds(42);
    QCoreApplication::processEvents();
    EXPECT_EQ(root.widgetLayer()->renderCount(), before);
    ASSERT_NE(view, nullptr);
    view->setSize(QSize(120, 60));
    QCoreApplication::processEvents();
    EXPECT_GT(root.widgetLayer()->renderCount(), before);
}

TEST_F(Render, AmbientPictureHasAGradientAndGlows)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    RootWallpaperView root(state, prefs, factory, providers);
    root.resize(900, 600);
    const QImage image = render(root);
    EXPECT_NE(qobject_cast<AmbientBackgroundView*>(root.backgroundView()), nullptr);
    EXPECT_EQ(qAlpha(image.pixel(5, 5)), 255);
    const auto glows = AmbientBackgroundView::glows(QSizeF(900, 600));
    const QPoint centre = glows[0].centre.toPoint();
    const QColor atGlow(image.pixel(centre));
    const QColor corner(image.pixel(899, 599));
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
    RootWallpaperView root(state, prefs, factory, providers);
    EXPECT_EQ(built, LiveWallpaperID::jellies);
    EXPECT_EQ(root.scrim(), nullptr);

    bool animated = true;
    providers.setCustomViewFactory([&animated](const CustomWallpaperInfo&, bool animate, QWidget*) {
        animated = animate;
        return new QWidget;
    });
    providers.setActiveCustomWallpaper([](const PreferencesStore&) {
        return std::optional(CustomWallpaperInfo {QStringLiteral("A"), CustomWallpaperInfo::Kind::svg, std::nullopt});
    });
    root.reevaluate();
    EXPECT_FALSE(animated); // an SVG without the animated flag stays still
    EXPECT_NE(root.scrim(), nullptr);
}

} // namespace
