#include "SceneTree.h"

#include "Render/ImageLayer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/AuroraScene.h"

#include <gtest/gtest.h>

namespace {

AuroraScene::Curtain curtain(const QRectF& frame)
{
    AuroraScene::Curtain c;
    c.seed = 23;
    c.edge = 0x92FFC9;
    c.mid = 0x22C79E;
    c.top = 0x6E58F0;
    c.frame = frame;
    c.strength = 1;
    c.rise = 0.5;
    c.fold = 0.1;
    return c;
}

std::vector<QImage> curtainImages(quint64 canvasSeed)
{
    WallpaperCanvas canvas(QSizeF(1440, 900), 1, canvasSeed);
    AuroraScene::build(canvas);
    std::vector<QImage> images;
    for (const size_t index : {3, 4, 5}) {
        for (const auto& layer : canvas.root()->sublayers()[index]->sublayers())
            images.push_back(dynamic_cast<const ImageLayer&>(*layer).image());
    }
    return images;
}

} // namespace

// The curtains draw from generators of their own, so nothing the scene's
// generator does (a different star count, another seed) changes them.
TEST(AuroraScene, CurtainsDependOnlyOnTheirOwnSeeds)
{
    const auto a = curtainImages(1);
    const auto b = curtainImages(987654321);
    ASSERT_EQ(a.size(), 9u);
    for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_FALSE(a[i].isNull()) << i;
        EXPECT_EQ(a[i], b[i]) << i;
    }
    // The base image and the two ray images differ.
    EXPECT_NE(a[0].size(), a[1].size());
    EXPECT_NE(a[1], a[2]);
}

TEST(AuroraScene, CurtainImagesAreSmallAndClamped)
{
    struct Case {
        QRectF frame;
        int divisor;
        QSize size;
    };
    const Case cases[] = {
        {QRectF(0, 0, 500, 300), 3, QSize(240, 133)},
        {QRectF(0, 0, 500, 300), 14, QSize(51, 28)},
        {QRectF(0, 0, 1224, 594), 3, QSize(408, 198)},
        {QRectF(0, 0, 4000, 2000), 3, QSize(560, 360)},
        {QRectF(0, 0, 4000, 2000), 14, QSize(120, 77)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AuroraScene::curtainImage(curtain(c.frame), c.divisor, 1, 0.6).size(), c.size) << c.divisor;
}

TEST(AuroraScene, CurtainFadesInAndOutAcrossItsWidth)
{
    const QImage image = AuroraScene::curtainImage(curtain(QRectF(0, 0, 1200, 600)), 3, 700, 0.6);
    auto columnAlpha = [&image](int x) {
        int sum = 0;
        for (int y = 0; y < image.height(); ++y)
            sum += qAlpha(image.pixel(x, y));
        return sum;
    };
    // The envelope is zero at the left edge and colour gathers in the
    // middle; the slant carries only a trace to the edge columns.
    EXPECT_LT(50 * columnAlpha(0), columnAlpha(image.width() / 2));
    EXPECT_LT(50 * columnAlpha(image.width() - 1), columnAlpha(image.width() / 2));
    EXPECT_LT(columnAlpha(image.width() / 10), columnAlpha(image.width() / 2));
    // Faded at the top: the first rows are clear.
    for (int x = 0; x < image.width(); ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, 0)), 0);
    // Premultiplied: no colour channel above alpha.
    for (int y = 0; y < image.height(); y += 7) {
        for (int x = 0; x < image.width(); x += 5) {
            const QRgb p = image.pixel(x, y);
            EXPECT_LE(qMax(qRed(p), qMax(qGreen(p), qBlue(p))), qAlpha(p));
        }
    }
}

TEST(AuroraScene, CurtainsStretchFromTheirLowerEdge)
{
    WallpaperCanvas canvas(QSizeF(1000, 600), 1, 1);
    AuroraScene::build(canvas);
    const Layer& first = *canvas.root()->sublayers()[3];
    EXPECT_EQ(first.anchorPoint(), QPointF(0.5, 1));
    EXPECT_NEAR(first.position().x(), 300 + 425, 1e-9);
    EXPECT_NEAR(first.position().y(), -24 + 396, 1e-9);
    EXPECT_NEAR(first.frame().width(), 850, 1e-9);
    ASSERT_EQ(first.sublayers().size(), 3u);
    EXPECT_DOUBLE_EQ(first.sublayers()[0]->opacity(), 0.75);
    for (const auto& image : first.sublayers())
        EXPECT_EQ(image->renderHint(), Layer::RenderHint::soft);
    // 11 mod 5 = 1: the rays cross-fade every 9 s.
    EXPECT_DOUBLE_EQ(first.sublayers()[2]->animation("wp.opacity")->duration(), 9);
    EXPECT_DOUBLE_EQ(first.animation("wp.transform.translation.x")->duration(), 61);
}

TEST(AuroraScene, FewerStarsOnTheLeft)
{
    WallpaperCanvas canvas(QSizeF(1440, 900), 1, 0x369212C49F941AC1ULL);
    AuroraScene::build(canvas);
    int left = 0;
    int right = 0;
    for (const auto& group : canvas.root()->sublayers()[2]->sublayers()) {
        if (const auto* shape = dynamic_cast<const ShapeLayer*>(group.get())) {
            for (const auto& star : shape->path().toSubpathPolygons())
                (star.boundingRect().center().x() < 0.45 * 1440 ? left : right)++;
        }
    }
    // Per unit of width the left keeps about three stars in four.
    const double ratio = (left / 0.45) / (right / 0.55);
    EXPECT_GT(ratio, 0.6);
    EXPECT_LT(ratio, 0.9);
}
