// The "transparent" background where windows cannot be see-through: the
// desktop's own picture, the part under the window, following the picture,
// the compositing manager and the window's moves.
#include "Surface/DesktopPictureView.h"
#include "Core/BackgroundMode.h"
#include "Surface/RootWallpaperView.h"
#include "support/FakeDesktopPicture.h"
#include "support/ViewsTestSupport.h"

#include <QApplication>
#include <gtest/gtest.h>

namespace {

// A desktop whose every pixel tells where it is: red and green are x and y
// (modulo 256), blue tells pictures apart.
QImage desktop(int blue)
{
    QImage image(1920, 1080, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = qRgb(x % 256, y % 256, blue);
    }
    return image;
}

class DesktopPictureViewTest : public ::testing::Test
{
protected:
    DesktopPictureViewTest()
    {
        picture.setWhole(desktop(40));
        window.setGeometry(300, 200, 400, 300);
        view->setGeometry(window.rect());
        window.show();
        QApplication::processEvents();
    }

    // The picture's pixel at a point of the view.
    QRgb shownAt(const QPoint& point) const { return view->shownPicture().pixel(point); }

    FakeDesktopPicture picture;
    QWidget window;
    DesktopPictureView* view = new DesktopPictureView(picture, &window);
};

} // namespace

TEST_F(DesktopPictureViewTest, ShowsThePartOfTheDesktopUnderTheWindow)
{
    ASSERT_EQ(view->desktopArea(), QRect(300, 200, 400, 300));
    ASSERT_FALSE(view->shownPicture().isNull());
    EXPECT_EQ(view->shownPicture().size(), QSize(400, 300));
    EXPECT_EQ(shownAt(QPoint(0, 0)), qRgb(300 % 256, 200, 40));
    EXPECT_EQ(shownAt(QPoint(10, 20)), qRgb(310 % 256, 220, 40));

    // The window moved to another place (another screen, say).
    window.setGeometry(1200, 700, 400, 300);
    QApplication::processEvents();
    EXPECT_EQ(view->desktopArea(), QRect(1200, 700, 400, 300));
    EXPECT_EQ(shownAt(QPoint(0, 0)), qRgb(1200 % 256, 700 % 256, 40));
}

TEST_F(DesktopPictureViewTest, FollowsThePictureAndTheCompositingManager)
{
    struct Step {
        const char* name;
        std::optional<bool> seeThrough;
        int newPicture; // blue of a new picture; 0 keeps it
        bool paints;
        int blue;
    };
    const Step steps[] = {
        {"a compositing manager starts: the window is clear", true, 0, false, 0},
        {"a new picture while it runs", std::nullopt, 90, false, 0},
        {"it quits: the new picture shows", false, 0, true, 90},
        {"another picture", std::nullopt, 150, true, 150},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        if (step.seeThrough)
            picture.setSeeThrough(*step.seeThrough);
        if (step.newPicture)
            picture.setWhole(desktop(step.newPicture));
        EXPECT_EQ(!view->shownPicture().isNull(), step.paints);
        if (step.paints) {
            EXPECT_EQ(shownAt(QPoint(5, 5)), qRgb(305 % 256, 205, step.blue));
        }
    }
}

TEST_F(DesktopPictureViewTest, NothingPublishedPaintsNothing)
{
    picture.setWhole(QImage());
    EXPECT_TRUE(view->shownPicture().isNull());
}

TEST(DesktopPictureBackground, OnlyTheTransparentModeShowsTheDesktopsPicture)
{
    const std::pair<BackgroundMode, bool> cases[] = {
        {BackgroundMode::transparent, true},
        {BackgroundMode::solid, false},
        {BackgroundMode::automatic, false},
    };
    for (const auto& [mode, shows] : cases) {
        SCOPED_TRACE(qPrintable(rawValue(mode)));
        ViewsFixture fixture;
        FakeDesktopPicture picture;
        fixture.providers.setDesktopPictureViewFactory(
            [&picture](QWidget* parent) -> QWidget* { return new DesktopPictureView(picture, parent); });
        fixture.prefs.setBackgroundMode(mode);
        RootWallpaperView root(fixture.state, fixture.prefs, fixture.factory, fixture.providers);
        EXPECT_EQ(qobject_cast<DesktopPictureView*>(root.backgroundView()) != nullptr, shows);

        // Leaving the mode takes the picture away.
        fixture.prefs.setBackgroundMode(
            mode == BackgroundMode::transparent ? BackgroundMode::solid : BackgroundMode::transparent);
        root.reevaluate();
        EXPECT_EQ(qobject_cast<DesktopPictureView*>(root.backgroundView()) != nullptr, !shows);
    }
}
