// The scene-graph surface as the wallpaper view drives it: a fade into
// another moment of the same scene shows the moment it left over the one
// it goes to, without mirroring the scene a second time. Runs where OpenGL
// does (the virtual desktop's llvmpipe); elsewhere it skips.
#include "Wallpapers/Engine/SceneGraphSurface.h"
#include "Render/BasicAnimation.h"
#include "Render/Layer.h"
#include "support/WaitUntil.h"

#include <QOpenGLContext>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

const QSizeF viewSize(200, 120);

// A yellow square on blue that slides right during the first second, then
// rests: at t = 0 it covers (20, 20), from t = 1 on (160, 20).
std::shared_ptr<Layer> slidingSquare()
{
    auto sky = std::make_shared<Layer>();
    sky->setAnchorPoint(QPointF(0, 0));
    sky->setFrame(QRectF(QPointF(0, 0), viewSize));
    sky->setBackgroundColor(QColor(0, 0, 128));
    auto square = std::make_shared<Layer>();
    square->setAnchorPoint(QPointF(0, 0));
    square->setFrame(QRectF(10, 10, 20, 20));
    square->setBackgroundColor(QColor(255, 255, 0));
    auto slide = std::make_shared<BasicAnimation>(KeyPath("position.x"), 10.0, 150.0);
    slide->setDuration(1);
    slide->setRepeatCount(1);
    square->addAnimation(slide, QStringLiteral("wp.slide"));
    sky->addSublayer(square);
    return sky;
}

class SceneGraphSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        QOpenGLContext context;
        if (!context.create())
            GTEST_SKIP() << "no OpenGL here";
        m_host.resize(viewSize.toSize());
        m_surface = std::make_unique<SceneGraphSurface>(&m_host);
        m_surface->setViewSize(viewSize);
        m_surface->showScene(slidingSquare(), viewSize, 0.0, false);
        m_host.show();
        ASSERT_TRUE(waitUntil([this] { return m_host.windowHandle() && m_host.windowHandle()->isExposed(); }));
    }

    // Brings the scene to t and waits until that frame was shown.
    void present(double t)
    {
        bool presented = false;
        const auto connection
            = QObject::connect(m_surface.get(), &SceneGraphSurface::framePresented, [&presented] { presented = true; });
        m_surface->advance(t);
        const bool shown = waitUntil([&presented] { return presented; }, 20000);
        QObject::disconnect(connection);
        ASSERT_TRUE(shown) << "no frame at t = " << t;
    }

    QColor shownAt(int x, int y) { return m_surface->grab().pixelColor(x, y); }

    QWidget m_host;
    std::unique_ptr<SceneGraphSurface> m_surface;
};

void expectColour(const QColor& shown, int red, int green, int blue, const char* where)
{
    EXPECT_NEAR(shown.red(), red, 3) << where;
    EXPECT_NEAR(shown.green(), green, 3) << where;
    EXPECT_NEAR(shown.blue(), blue, 3) << where;
}

} // namespace

TEST_F(SceneGraphSurfaceTest, AFadeToTheStillFrameShowsBothMomentsFromOneMirror)
{
    present(0.0);
    const int items = m_surface->mirroredItems();
    const int uploads = m_surface->sceneUploads();
    ASSERT_GT(items, 0);

    // As the view does: the picture is kept, then the scene goes on to its
    // still time at once. The moment kept is the one shown, not the next.
    m_surface->freezePicture();
    m_surface->setOutgoingOpacity(1.0);
    present(1000.0);
    present(1000.0);
    expectColour(shownAt(20, 20), 255, 255, 0, "the kept moment, fully over the still frame");
    expectColour(shownAt(160, 20), 0, 0, 128, "the kept moment, fully over the still frame");

    m_surface->setOutgoingOpacity(0.5);
    present(1000.0);
    // Half the square where it was, half where it rests, over the sky.
    expectColour(shownAt(20, 20), 128, 128, 64, "half way, where the square was");
    expectColour(shownAt(160, 20), 128, 128, 64, "half way, where the square rests");
    EXPECT_EQ(m_surface->mirroredItems(), items + 1) << "one picture over the one mirror";
    EXPECT_EQ(m_surface->sceneUploads(), uploads) << "nothing of the scene is rasterised again";

    m_surface->dropOutgoing();
    present(1000.0);
    expectColour(shownAt(20, 20), 0, 0, 128, "the still frame");
    expectColour(shownAt(160, 20), 255, 255, 0, "the still frame");
    EXPECT_EQ(m_surface->mirroredItems(), items);
    EXPECT_FALSE(m_surface->hasOutgoing());
}

TEST_F(SceneGraphSurfaceTest, AnotherSceneDuringTheFadeLetsTheKeptPictureGo)
{
    present(0.0);
    m_surface->freezePicture();
    present(1000.0);
    present(1000.0);
    // The scene left behind, at its still time, fades out over the new one;
    // the moment kept for the fade before is over.
    m_surface->showScene(slidingSquare(), viewSize, 1000.0, true);
    present(1000.0);
    expectColour(shownAt(20, 20), 0, 0, 128, "both scenes at their still time");
    expectColour(shownAt(160, 20), 255, 255, 0, "both scenes at their still time");
}
