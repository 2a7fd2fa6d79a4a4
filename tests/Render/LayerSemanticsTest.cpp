// What a layer tree means, whichever way it is drawn: group fades, conic
// gradients, image filters. Each case is drawn from the compositor's
// caches, kept and redrawn where it changed, and plainly (the reference).
#include "FramedLayer.h"
#include "Render/BasicAnimation.h"
#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/LayerRenderer.h"
#include "Render/ShapeLayer.h"
#include "support/ImageDifference.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <functional>
#include <gtest/gtest.h>

namespace {

enum class RenderPath { cached, kept, plain };
const RenderPath allModes[] = {RenderPath::cached, RenderPath::kept, RenderPath::plain};

const char* nameOf(RenderPath mode)
{
    switch (mode) {
    case RenderPath::cached:
        return "cached";
    case RenderPath::kept:
        return "kept frame";
    case RenderPath::plain:
        return "plain";
    }
    return "?";
}

QImage draw(const std::shared_ptr<Layer>& root, QSize size, double t, RenderPath mode)
{
    LayerRenderer renderer(root);
    renderer.setCachingEnabled(mode != RenderPath::plain);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    if (mode == RenderPath::kept) {
        // Brought there frame by frame, as the wallpaper view does.
        for (double s = 0; s < t; s += 1.0 / 30)
            renderer.render(painter, s, renderer.damage(s, QTransform(), image.rect()));
        renderer.render(painter, t, renderer.damage(t, QTransform(), image.rect()));
    } else {
        renderer.render(painter, t);
    }
    return image;
}

std::shared_ptr<ShapeLayer> dot(const QPointF& centre, double radius, const QColor& color)
{
    // Its frame is at a fraction of a pixel, as a scene's layout puts it.
    auto shape = framed<ShapeLayer>(QRectF(0.45, 0.3, 60, 40));
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    shape->setPath(path);
    shape->setFillColor(color);
    shape->setContentsScale(1);
    return shape;
}

std::shared_ptr<Layer> drifting(std::shared_ptr<Layer> layer, KeyPath keyPath, double from, double to)
{
    auto drift = std::make_shared<BasicAnimation>(keyPath, from, to);
    drift->setDuration(7);
    layer->addAnimation(drift, QStringLiteral("wp.drift"));
    return layer;
}

} // namespace

TEST(LayerSemantics, WhatMovesIsResampledOnceAsEachLayerIsDrawn)
{
    // Each layer's backing is drawn through its whole transform once. A
    // small sharp figure inside a moving group must not be resampled into
    // the group's picture and that picture again through the motion, and
    // a turned backing ends at its own edge, not in a margin of its raster.
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Layer>()> build;
    };
    const Case cases[] = {
        {"two dots in a drifting group",
            [] {
                auto group = framed<Layer>(QRectF(0, 0, 60, 40));
                group->addSublayer(dot(QPointF(10.3, 10.6), 1.2, Qt::white));
                group->addSublayer(dot(QPointF(30.7, 20.2), 1.6, QColor(255, 200, 120)));
                return drifting(group, "position.x", 0.0, 9.0);
            }},
        {"a glint at a fraction of a pixel in a following glow",
            [] {
                auto glow = framed<GradientLayer>(QRectF(8.4, 6.2, 14, 14));
                glow->setType(GradientLayer::Type::radial);
                glow->setStartPoint(QPointF(0.5, 0.5));
                glow->setEndPoint(QPointF(1, 1));
                glow->setColors({QColor(200, 140, 255, 200), QColor(200, 140, 255, 0)});
                glow->setRenderHint(Layer::RenderHint::soft);
                glow->setContentsScale(1);
                auto glint = framed<GradientLayer>(QRectF(5.35, 5.35, 3.3, 3.3));
                glint->setType(GradientLayer::Type::radial);
                glint->setStartPoint(QPointF(0.5, 0.5));
                glint->setEndPoint(QPointF(1, 1));
                glint->setColors({Qt::white, QColor(255, 255, 255, 0)});
                glint->setRenderHint(Layer::RenderHint::soft);
                glint->setContentsScale(1);
                glow->addSublayer(glint);
                return drifting(glow, "position.y", 6.2, 15.0);
            }},
        {"a turning square",
            [] {
                auto square = framed<Layer>(QRectF(20, 10, 18, 18));
                square->setAnchorPoint(QPointF(0.5, 0.5));
                square->setBackgroundColor(QColor(120, 220, 255));
                square->setContentsScale(1);
                return drifting(square, "transform.rotation.z", 0.1, 0.9);
            }},
    };
    for (const Case& c : cases) {
        auto root = framed<Layer>(QRectF(0, 0, 60, 40));
        root->setBackgroundColor(Qt::black);
        root->addSublayer(c.build());
        for (const double t : {1.0, 2.3}) {
            const QImage kept = draw(root, QSize(60, 40), t, RenderPath::kept);
            const QImage plain = draw(root, QSize(60, 40), t, RenderPath::plain);
            EXPECT_LE(maxChannelDifference(kept, plain), 6) << c.name << " at t = " << t;
        }
    }
}

TEST(LayerSemantics, AGroupFadesAsOnePictureEvenWhileItsChildrenMove)
{
    // A red and a blue square overlap inside a half-faded group; both move.
    // Composited first and faded after, the overlap is half-faded blue: no
    // red shows through it.
    auto root = framed<Layer>(QRectF(0, 0, 80, 20));
    auto group = framed<Layer>(QRectF(0, 0, 80, 20));
    group->setOpacity(0.5);
    root->addSublayer(group);
    const QColor colors[] = {Qt::red, Qt::blue};
    for (int i = 0; i < 2; ++i) {
        auto square = framed<Layer>(QRectF(20.0 * i, 0, 30, 20));
        square->setBackgroundColor(colors[i]);
        auto drift = std::make_shared<BasicAnimation>(KeyPath("transform.translation.x"), 0.0, 10.0);
        drift->setDuration(20);
        square->addAnimation(drift, QStringLiteral("wp.drift"));
        group->addSublayer(square);
    }
    for (const RenderPath mode : allModes) {
        for (const double t : {0.0, 1.0}) {
            const QImage image = draw(root, QSize(80, 20), t, mode);
            const QRgb overlap = image.pixel(int(27 + 0.5 * t), 10);
            EXPECT_LE(qRed(overlap), 1) << nameOf(mode) << " t = " << t;
            EXPECT_NEAR(qBlue(overlap), 128, 2) << nameOf(mode) << " t = " << t;
            EXPECT_NEAR(qAlpha(overlap), 128, 2) << nameOf(mode) << " t = " << t;
            EXPECT_NEAR(qRed(image.pixel(5, 10)), 128, 2) << nameOf(mode) << ": the red alone is half faded";
        }
    }
}

TEST(LayerSemantics, WithoutGroupOpacityEachChildFadesOnItsOwn)
{
    auto root = framed<Layer>(QRectF(0, 0, 60, 20));
    root->setOpacity(0.5);
    root->setAllowsGroupOpacity(false);
    auto red = framed<Layer>(QRectF(0, 0, 30, 20));
    red->setBackgroundColor(Qt::red);
    auto blue = framed<Layer>(QRectF(20, 0, 30, 20));
    blue->setBackgroundColor(Qt::blue);
    root->addSublayer(red);
    root->addSublayer(blue);
    for (const RenderPath mode : allModes) {
        const QRgb overlap = draw(root, QSize(60, 20), 0, mode).pixel(25, 10);
        EXPECT_NEAR(qRed(overlap), 64, 2) << nameOf(mode) << ": red shows through the faded blue";
    }
}

TEST(LayerSemantics, ConicGradientStartsTowardsTheEndPointAndTurnsClockwiseOnScreen)
{
    // Black at location 0 to white at 1 around the middle of a 100-point
    // square. In the y-down space of the scenes the angle grows from +x
    // towards +y: clockwise as seen. A pixel centre at angle a (from the
    // direction of the end point) shows 255 * a / 360 degrees.
    struct Case {
        QPointF end;
        QPoint pixel;
        double degrees;
    };
    const Case cases[] = {
        {QPointF(1, 0.5), QPoint(50, 90), 89.29}, // below the middle: a quarter turn
        {QPointF(1, 0.5), QPoint(10, 50), 179.28}, // left: half a turn
        {QPointF(1, 0.5), QPoint(50, 10), 270.72}, // above: three quarters
        {QPointF(1, 0.5), QPoint(90, 60), 14.53}, // just past the start
        {QPointF(0.5, 0), QPoint(90, 50), 90.72}, // starting upwards, right is a quarter turn on
    };
    for (const Case& c : cases) {
        auto root = framed<Layer>(QRectF(0, 0, 100, 100));
        auto conic = framed<GradientLayer>(QRectF(0, 0, 100, 100));
        conic->setType(GradientLayer::Type::conic);
        conic->setStartPoint(QPointF(0.5, 0.5));
        conic->setEndPoint(c.end);
        conic->setColors({Qt::black, Qt::white});
        root->addSublayer(conic);
        for (const RenderPath mode : allModes) {
            const QRgb pixel = draw(root, QSize(100, 100), 0, mode).pixel(c.pixel);
            EXPECT_NEAR(qRed(pixel), 255 * c.degrees / 360, 3)
                << nameOf(mode) << " end " << c.end.x() << "," << c.end.y() << " at " << c.pixel.x() << ","
                << c.pixel.y();
        }
    }
}

TEST(LayerSemantics, ImagesUseTheMinificationFilterWhenShrunkAndTheMagnificationFilterWhenEnlarged)
{
    // A one-pixel checkerboard: smoothed, every shown pixel is grey; with
    // nearest-pixel filtering each stays black or white.
    QImage checker(8, 8, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            checker.setPixel(x, y, (x + y) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    struct Case {
        const char* name;
        QSizeF shown; // 8 pixels in this many points
        ImageLayer::Filter magnification;
        ImageLayer::Filter minification;
        bool grey;
    };
    const Case cases[] = {
        {"shrunk, smooth minification (the grain on a scale-1 screen)", QSizeF(4, 4), ImageLayer::Filter::nearest,
            ImageLayer::Filter::linear, true},
        {"shrunk, nearest minification", QSizeF(4, 4), ImageLayer::Filter::linear, ImageLayer::Filter::nearest, false},
        {"enlarged, nearest magnification", QSizeF(32, 32), ImageLayer::Filter::nearest, ImageLayer::Filter::linear,
            false},
        {"enlarged, smooth magnification", QSizeF(32, 32), ImageLayer::Filter::linear, ImageLayer::Filter::nearest,
            true},
    };
    for (const Case& c : cases) {
        auto root = framed<Layer>(QRectF(QPointF(0, 0), c.shown));
        auto image = framed<ImageLayer>(QRectF(QPointF(0, 0), c.shown));
        image->setImage(checker);
        image->setMagnificationFilter(c.magnification);
        image->setMinificationFilter(c.minification);
        root->addSublayer(image);
        for (const RenderPath mode : allModes) {
            const QImage shown = draw(root, c.shown.toSize(), 0, mode);
            // Away from the edges, where the filter has neighbours on all sides.
            const QRgb pixel = shown.pixel(shown.width() / 2 - 1, shown.height() / 2 - 1);
            if (c.grey)
                EXPECT_TRUE(qRed(pixel) > 40 && qRed(pixel) < 215) << c.name << ", " << nameOf(mode);
            else
                EXPECT_TRUE(qRed(pixel) == 0 || qRed(pixel) == 255) << c.name << ", " << nameOf(mode);
        }
    }
}
