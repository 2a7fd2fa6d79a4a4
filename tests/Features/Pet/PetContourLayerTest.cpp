#include "Features/Pet/PetContourLayer.h"
#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetPoseLibrary.h"
#include "Features/Pet/PetRig.h"
#include "Features/Pet/PetSpecies.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>

namespace {

// The largest difference of any premultiplied channel: a faint pixel counts
// by what it shows, not by the colour it would have at full strength.
int worstChannel(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* p = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* q = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            for (int shift = 0; shift < 32; shift += 8)
                worst = std::max(worst, std::abs(int((p[x] >> shift) & 0xff) - int((q[x] >> shift) & 0xff)));
        }
    }
    return worst;
}

// What the contour means, said with the painter: copy the halo under the
// group's clip, narrow the clip to the group moved each way by the halo's
// width and copy the line, narrow it by the line's width too and clear.
void contourThroughClips(QImage& image, const QTransform& toPixels, const QPainterPath& group, double halo, double line,
    const QColor& haloColor, const QColor& lineColor)
{
    QPainter into(&image);
    into.setRenderHint(QPainter::Antialiasing);
    into.setTransform(toPixels);
    const QRectF everywhere = toPixels.inverted().mapRect(QRectF(image.rect()));
    const auto shrink = [&](double d) {
        for (QPointF step : {QPointF(d, 0), QPointF(-d, 0), QPointF(0, d), QPointF(0, -d)})
            into.setClipPath(group.translated(step), Qt::IntersectClip);
    };
    into.setClipPath(group);
    into.setCompositionMode(QPainter::CompositionMode_Source);
    into.fillRect(everywhere, haloColor);
    shrink(halo);
    into.fillRect(everywhere, lineColor);
    shrink(halo + line);
    into.setCompositionMode(QPainter::CompositionMode_Clear);
    into.fillRect(everywhere, Qt::transparent);
}

QPainterPath figureEight(Qt::FillRule rule)
{
    // One outline crossing itself: the inner lobe is inside under the
    // nonzero rule and a hole under the odd-even rule.
    QPainterPath path;
    path.setFillRule(rule);
    path.addEllipse(QPointF(40, 30), 28, 20);
    path.addEllipse(QPointF(52, 30), 14, 10);
    return path;
}

QPainterPath foxNearGroup()
{
    const PetSpecies& species = PetSpecies::of(PetKind::fox);
    PetFrame frame;
    frame.pose = PetPoseLibrary(PetKind::fox).pose(PetPoseID::sit);
    frame.tailBend.assign(size_t(species.tailSegments), -0.05);
    const PetParts parts = PetRig::build(species, frame, QPointF(90, 150), 112 * species.scale);
    QPainterPath group;
    group.setFillRule(Qt::WindingFill);
    for (const QPainterPath* part :
        {&parts.tail, &parts.torso, &parts.neck, &parts.head, &parts.nearFront, &parts.nearHind, &parts.earNear})
        group.addPath(*part);
    return group;
}

struct Shape {
    const char* name;
    QPainterPath path;
    QTransform toPixels;
    QSize size;
};

std::vector<Shape> shapes()
{
    QPainterPath rounded;
    rounded.setFillRule(Qt::WindingFill);
    rounded.addRoundedRect(QRectF(10.3, 8.6, 60.4, 33.2), 12, 9);
    QPainterPath slanted;
    slanted.moveTo(12.2, 50.7);
    slanted.lineTo(48.9, 6.1);
    slanted.lineTo(70.4, 44.3);
    slanted.closeSubpath();
    return {
        {"rounded rectangle", rounded, QTransform(), QSize(80, 60)},
        {"slanted triangle, offset", slanted, QTransform::fromTranslate(-3.5, 2.25), QSize(80, 60)},
        {"rounded rectangle at density 2", rounded, QTransform::fromScale(2, 2), QSize(160, 120)},
        {"self-crossing, nonzero", figureEight(Qt::WindingFill), QTransform(), QSize(80, 60)},
        {"self-crossing, odd-even", figureEight(Qt::OddEvenFill), QTransform(), QSize(80, 60)},
        {"fox body", foxNearGroup(), QTransform::fromTranslate(-10, -20), QSize(200, 160)},
        {"fox body cut by the edge", foxNearGroup(), QTransform::fromTranslate(-40, -60), QSize(120, 100)},
    };
}

QImage under(QSize size)
{
    // Something already in the layer: a far group's lines that a near group
    // must replace where it lies over them.
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(200, 220, 255, 128), 3));
    for (int x = -size.height(); x < size.width(); x += 9)
        painter.drawLine(QPointF(x, 0), QPointF(x + size.height(), size.height()));
    return image;
}

TEST(PetContourLayer, LaysWhatCopyingAndClearingUnderNarrowedClipsLays)
{
    const QColor halo(0, 0, 0, 128);
    const QColor line(230, 236, 255, 245);
    for (const Shape& shape : shapes()) {
        for (const auto& [haloWidth, lineWidth] : {std::pair(0.5, 0.9), std::pair(0.62, 1.37)}) {
            QImage expected = under(shape.size);
            contourThroughClips(expected, shape.toPixels, shape.path, haloWidth, lineWidth, halo, line);
            QImage laid = under(shape.size);
            PetContourLayer(laid, shape.toPixels).contour(shape.path, haloWidth, lineWidth, halo, line);
            EXPECT_LE(worstChannel(expected, laid), 8) << shape.name << ", halo " << haloWidth;
        }
    }
}

TEST(PetContourLayer, ClearsWhatClearingTheShapeClears)
{
    for (const Shape& shape : shapes()) {
        QImage expected = under(shape.size);
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setTransform(shape.toPixels);
            painter.setCompositionMode(QPainter::CompositionMode_Clear);
            painter.fillPath(shape.path, Qt::black);
        }
        QImage cleared = under(shape.size);
        PetContourLayer(cleared, shape.toPixels).clear(shape.path);
        EXPECT_LE(worstChannel(expected, cleared), 2) << shape.name;
    }
}

} // namespace
