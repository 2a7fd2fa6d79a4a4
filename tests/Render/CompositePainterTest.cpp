// Which pieces hide what lies below them: the compositor starts each tile
// at the topmost of those and never draws what is under it.
#include "Render/CompositePainter.h"
#include "Render/BakedRaster.h"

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

} // namespace
