// The root window's picture as a wallpaper tool publishes it, read back,
// and the compositing manager's coming and going.
#include "Platform/DesktopPicture.h"
#include "Platform/Linux/X11DesktopPicture.h"
#include "X11TestSupport.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace X11TestSupport;

namespace {

// A tile of four coloured quarters, smaller than any screen, so the
// picture repeats across the desktop.
QImage quarters(const QColor& first)
{
    QImage tile(64, 48, QImage::Format_RGB32);
    tile.fill(first);
    for (int y = 0; y < tile.height(); ++y) {
        for (int x = 0; x < tile.width(); ++x) {
            if (x >= 32 && y < 24)
                tile.setPixel(x, y, qRgb(0, 200, 0));
            else if (x < 32 && y >= 24)
                tile.setPixel(x, y, qRgb(0, 0, 200));
            else if (x >= 32 && y >= 24)
                tile.setPixel(x, y, qRgb(250, 250, 250));
        }
    }
    return tile;
}

class DesktopPictureX11Test : public X11DesktopTest
{
protected:
    void SetUp() override
    {
        X11DesktopTest::SetUp();
        if (IsSkipped())
            return;
        if (QStandardPaths::findExecutable(QStringLiteral("feh")).isEmpty())
            GTEST_SKIP() << "needs feh";
    }

    // Publishes a tiled picture the way users set one.
    bool setTiledPicture(const QImage& tile)
    {
        const QString path = folder.filePath(QStringLiteral("tile-%1.png").arg(++m_pictures));
        if (!tile.save(path))
            return false;
        return QProcess::execute(QStringLiteral("feh"), {"--no-fehbg", "--bg-tile", path}) == 0;
    }

    QTemporaryDir folder;

private:
    int m_pictures = 0;
};

} // namespace

TEST_F(DesktopPictureX11Test, ReadsThePublishedPictureAndFollowsItsChanges)
{
    DesktopPicture& picture = DesktopPicture::system();
    int changes = 0;
    QObject counting; // ends the count with the test, however it ends
    QObject::connect(&picture, &DesktopPicture::changed, &counting, [&changes] { ++changes; });
    const QImage red = quarters(QColor(200, 0, 0));
    ASSERT_TRUE(setTiledPicture(red));
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));

    // An area that starts inside a tile and spans several of them.
    const QRect area(100, 50, 300, 200);
    const QImage shown = picture.picture(area);
    ASSERT_EQ(shown.size(), area.size());
    for (const QPoint& point : {QPoint(0, 0), QPoint(10, 40), QPoint(150, 99), QPoint(299, 199)}) {
        const QPoint onDesktop = area.topLeft() + point;
        const QPoint inTile(onDesktop.x() % red.width(), onDesktop.y() % red.height());
        EXPECT_EQ(shown.pixel(point), red.pixel(inTile)) << point.x() << "," << point.y();
    }

    changes = 0;
    const QImage yellow = quarters(QColor(230, 230, 0));
    ASSERT_TRUE(setTiledPicture(yellow));
    ASSERT_TRUE(waitFor([&] { return changes > 0; }));
    EXPECT_EQ(picture.picture(QRect(0, 0, 8, 8)).pixel(0, 0), qRgb(230, 230, 0));
}

TEST_F(DesktopPictureX11Test, KnowsWhenWindowsAreSeeThrough)
{
    if (QStandardPaths::findExecutable(QStringLiteral("picom")).isEmpty())
        GTEST_SKIP() << "needs picom";
    DesktopPicture& picture = DesktopPicture::system();
    ASSERT_FALSE(picture.windowsSeeThrough()) << "a compositing manager runs already";
    int changes = 0;
    QObject counting; // ends the count with the test, however it ends
    QObject::connect(&picture, &DesktopPicture::changed, &counting, [&changes] { ++changes; });

    QProcess compositor;
    compositor.start(QStringLiteral("picom"), {"--backend", "xrender"});
    ASSERT_TRUE(compositor.waitForStarted());
    EXPECT_TRUE(waitFor([&] { return picture.windowsSeeThrough(); }));
    EXPECT_GT(changes, 0);

    changes = 0;
    compositor.terminate();
    compositor.waitForFinished();
    EXPECT_TRUE(waitFor([&] { return !picture.windowsSeeThrough(); }));
    EXPECT_GT(changes, 0);
}

TEST(DesktopPicturePixels, TakesOnlyLayoutsItKnows)
{
    // Two pixels of each layout: red, then blue, in the X server's order.
    const quint32 wide[] = {0x00ff0000, 0x000000ff};
    const quint16 narrow[] = {0xf800, 0x001f};
    const auto* wideBytes = reinterpret_cast<const uchar*>(wide);
    const auto* narrowBytes = reinterpret_cast<const uchar*>(narrow);
    struct Case {
        const char* name;
        const uchar* data;
        int bytesPerLine;
        int bitsPerPixel;
        unsigned long red, green, blue;
        bool read;
    };
    const Case cases[] = {
        {"32 bits, 8 per colour", wideBytes, 8, 32, 0xff0000, 0xff00, 0xff, true},
        {"16 bits, 5-6-5", narrowBytes, 4, 16, 0xf800, 0x07e0, 0x001f, true},
        {"32 bits, colours swapped", wideBytes, 8, 32, 0xff, 0xff00, 0xff0000, false},
        {"24 bits packed", wideBytes, 6, 24, 0xff0000, 0xff00, 0xff, false},
        {"lines shorter than the pixels", wideBytes, 4, 32, 0xff0000, 0xff00, 0xff, false},
        {"no data", nullptr, 8, 32, 0xff0000, 0xff00, 0xff, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image
            = X11DesktopPicture::fromXImagePixels(c.data, 2, 1, c.bytesPerLine, c.bitsPerPixel, c.red, c.green, c.blue);
        ASSERT_EQ(!image.isNull(), c.read);
        if (!c.read)
            continue;
        // Opaque whatever the server left in the unused byte.
        EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
        EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 255));
    }
}
