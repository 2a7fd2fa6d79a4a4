// Which pieces hide what lies below them: the compositor starts each tile
// at the topmost of those and never draws what is under it. And a fill seen
// through an outline looks the same whichever way the compositor draws it.
#include "Render/CompositePainter.h"
#include "Render/BakedRaster.h"
#include "support/GradientRaster.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {

// A raster piece of a square of colour, baked at the origin and shown
// through `shown`.
DrawNode square(const QColor& color, int side, const QTransform& shown)
{
    DrawNode node;
    node.raster = BakedRaster::bake(QRectF(0, 0, side, side), QTransform(), QRect(-1000, -1000, 4000, 4000),
        [&](QPainter& painter) { painter.fillRect(QRectF(0, 0, side, side), color); });
    node.transform = shown;
    node.bounds = shown.mapRect(QRectF(0, 0, side, side)).toAlignedRect().adjusted(-1, -1, 1, 1);
    node.spaceBounds = node.bounds;
    return node;
}

DrawNode masked(DrawNode fill, DrawNode shape)
{
    DrawNode node;
    node.kind = DrawNode::Kind::mask;
    node.bounds = fill.bounds & shape.bounds;
    node.children.push_back(std::move(fill));
    node.mask.push_back(std::move(shape));
    return node;
}

TEST(CompositePainter, PiecesHideWhatLiesBelowWhereTheyAreOpaque)
{
    QImage image(300, 300, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    const std::vector<SoftPlane> planes;
    const CompositePainter compositor(CompositePainter::Target {&image, QPoint(), &painter, QPoint()}, planes);
    const QRect tile(64, 64, 64, 64);
    const QTransform whole = QTransform::fromTranslate(20, 20);
    const QTransform fraction = QTransform::fromTranslate(20.4, 19.7);
    const struct {
        const char* name;
        DrawNode node;
        bool hides;
    } cases[] = {
        {"an opaque square in place", square(Qt::white, 200, whole), true},
        {"an opaque square moved by a fraction of a pixel", square(Qt::white, 200, fraction), true},
        {"the same square's edge", square(Qt::white, 60, fraction), false},
        {"a translucent square", square(QColor(255, 255, 255, 250), 200, fraction), false},
        {"an opaque fill cut by an opaque outline",
            masked(square(Qt::white, 200, whole), square(Qt::black, 200, fraction)), true},
        {"an opaque fill cut by a translucent outline",
            masked(square(Qt::white, 200, whole), square(QColor(0, 0, 0, 200), 200, fraction)), false},
        {"a translucent fill cut by an opaque outline",
            masked(square(QColor(255, 255, 255, 200), 200, whole), square(Qt::black, 200, whole)), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(compositor.occludes(c.node, tile), c.hides) << c.name;
}

// A translucent fill moved by a fraction of a pixel, seen through an
// outline, over a known colour: where the outline is opaque the fill shows
// as it is, where it is translucent the fill is cut by its alpha, and
// outside it nothing is drawn. Checked against the colours worked out by
// hand, for outlines covering the whole picture and part of it, for a group
// fading as one, and starting from stale pixels (the group hides all).
TEST(CompositePainter, AFillSeenThroughAnOutlineIsCutByTheOutlineAlone)
{
    const QColor backdrop(10, 40, 90);
    const QTransform fraction = QTransform::fromTranslate(-0.4, 0.3);
    struct Case {
        const char* name;
        QColor fill;
        int outlineSide;
        int outlineAlpha;
        double opacity;
    };
    const Case cases[] = {
        {"an opaque outline over everything", QColor(250, 200, 120, 160), 256, 255, 1.0},
        {"an opaque outline over the left part", QColor(250, 200, 120, 160), 100, 255, 1.0},
        {"a translucent outline", QColor(250, 200, 120, 160), 256, 128, 1.0},
        {"a group fading as one", QColor(250, 200, 120, 160), 256, 255, 0.5},
        {"an opaque fill hiding stale pixels", QColor(250, 200, 120), 256, 255, 1.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QImage image(192, 128, QImage::Format_ARGB32_Premultiplied);
        const bool opaque = c.fill.alpha() == 255;
        image.fill(opaque ? QColor(Qt::red) : backdrop);
        QPainter painter(&image);
        const std::vector<SoftPlane> planes;
        CompositePainter compositor(CompositePainter::Target {&image, QPoint(), &painter, QPoint()}, planes);
        DrawNode node = masked(square(c.fill, 300, fraction),
            square(QColor(0, 0, 0, c.outlineAlpha), c.outlineSide, QTransform::fromTranslate(-50, -50)));
        node.opacity = c.opacity;
        compositor.paint({node}, image.rect(), opaque, qPremultiply(backdrop.rgba()));
        painter.end();
        // The fill's share of each pixel, and what it leaves of the backdrop.
        const double cut = c.outlineAlpha / 255.0 * c.opacity;
        const double share = cut * c.fill.alphaF();
        for (const QPoint p : {QPoint(10, 10), QPoint(45, 30), QPoint(40, 100), QPoint(60, 20), QPoint(150, 100)}) {
            const bool inside = p.x() < c.outlineSide - 50 && p.y() < c.outlineSide - 50;
            const QColor got = QColor::fromRgba(image.pixel(p));
            const QColor under = opaque ? QColor(Qt::red) : backdrop;
            const auto expected = [&](int fill, int below) {
                return inside ? int(std::lround(fill * share + below * (1 - share))) : below;
            };
            EXPECT_NEAR(got.red(), expected(c.fill.red(), under.red()), 1) << p.x() << "," << p.y();
            EXPECT_NEAR(got.green(), expected(c.fill.green(), under.green()), 1) << p.x() << "," << p.y();
            EXPECT_NEAR(got.blue(), expected(c.fill.blue(), under.blue()), 1) << p.x() << "," << p.y();
        }
    }
}

// A raster kept narrow or alpha-only for the row-by-row cut may still be
// drawn piece by piece the ordinary way; each draw widens only the part it
// reads. Drawn tile by tile, in place, moved by a fraction and turned, it
// must give what the same pixels kept whole give.
TEST(CompositePainter, ARasterKeptInASmallerFormDrawsEachRectangleAsItsWholeImageDoes)
{
    const struct {
        const char* name;
        void (BakedRaster::*keep)();
    } forms[] = {{"narrow", &BakedRaster::keepUniformRows}, {"alpha only", &BakedRaster::keepAlphaOnly}};
    const struct {
        const char* name;
        QTransform shown;
        double opacity;
        bool replace;
    } placements[] = {
        {"in place", QTransform::fromTranslate(21, 13), 0.8, false},
        {"in place, opaque over what was there", QTransform::fromTranslate(21, 13), 1.0, true},
        {"moved by a fraction", QTransform::fromTranslate(20.6, 12.3), 0.8, false},
        {"turned and enlarged", QTransform().translate(30, 6).rotate(9).scale(1.2, 1.1), 0.8, false},
    };
    for (const auto& form : forms) {
        for (const auto& placement : placements) {
            SCOPED_TRACE(std::string(form.name) + ", " + placement.name);
            const auto kept = verticalGradientRaster();
            (*kept.*form.keep)();
            const auto whole = verticalGradientRaster();
            (*whole.*form.keep)();
            whole->keepWhole();
            ASSERT_TRUE(kept->isAlphaOnly() || kept->uniformRows().isNarrow());
            ASSERT_FALSE(whole->isAlphaOnly() || whole->uniformRows().isNarrow());
            const auto draw = [&](const std::shared_ptr<BakedRaster>& raster) {
                QImage image(200, 140, QImage::Format_ARGB32_Premultiplied);
                image.fill(QColor(10, 40, 90));
                DrawNode node;
                node.raster = raster;
                node.transform = placement.shown;
                node.opacity = placement.opacity;
                node.bounds = placement.shown.mapRect(QRectF(raster->rect())).toAlignedRect().adjusted(-2, -2, 2, 2);
                node.spaceBounds = node.bounds;
                const CompositePainter::Target target {&image, QPoint(), nullptr, QPoint()};
                for (int y = 0; y < image.height(); y += 24) {
                    for (int x = 0; x < image.width(); x += 40)
                        CompositePainter::drawRaster(
                            target, node, QRect(x, y, 40, 24) & node.bounds, placement.replace);
                }
                return image;
            };
            EXPECT_EQ(draw(kept), draw(whole));
        }
    }
}

} // namespace
