/*
 * Holds a scene's root layer and builds the sublayers scenes are made of: gradients, gradients cut
 * to a path, radial glows, vector shapes and a tiled grain. The builders attach what they make to
 * the given parent or else to the root; the grain goes on the root. Soft gradients and glows get a
 * contents scale capped by their size, while shapes keep the canvas's own. The canvas's generator
 * is seeded once, and the grain tile uses a separate one, so making the tile leaves the scene's
 * draws alone.
 */
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include "Render/GradientLayer.h"
#include "Render/ImageLayer.h"
#include "Render/ReplicatorLayer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/SceneEasing.h"
#include "Wallpapers/Engine/WPColor.h"

#include <algorithm>
#include <cmath>

// The unit m_u is 1 at a height of 900. Detail follows the square root of the area and is 1 at
// 1440 x 900: 720 x 450 gives 0.5, while 2880 x 1800 would give 2 and is held at 1.4.
WallpaperCanvas::WallpaperCanvas(const QSizeF& size, double scale, quint64 seed)
    : m_root(std::make_shared<Layer>())
    , m_size(size)
    , m_scale(scale)
    , m_rng(seed)
    , m_u(size.height() / 900.0)
    , m_detail(std::clamp(std::sqrt(size.width() * size.height() / 1296000.0), 0.28, 1.4))
{
    m_root->setAnchorPoint(QPointF(0, 0));
    m_root->setFrame(QRectF(QPointF(0, 0), size));
    m_root->setMasksToBounds(true);
    m_root->setContentsScale(scale);
}

Layer& WallpaperCanvas::parentOr(Layer* parent) const
{
    return parent ? *parent : *m_root;
}

// An empty result is kept as well, so a failed tile is not tried again in this process.
const std::optional<QImage>& WallpaperCanvas::noiseTile()
{
    // Made once per process; thread-safe static initialisation.
    static const std::optional<QImage> tile = makeNoiseTile();
    return tile;
}

std::optional<QImage> WallpaperCanvas::makeNoiseTile()
{
    QImage image(256, 256, QImage::Format_RGBA8888_Premultiplied);
    // A QImage whose memory could not be allocated is null and has no rows to write to.
    if (image.isNull())
        return std::nullopt;
    // The fixed seed gives the same tile in every run.
    SceneRNG rng(0xA11CE);
    for (int y = 0; y < 256; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < 256; ++x) {
            const double v = rng.unit();
            // The distance from 0.5 becomes the alpha, and the side picks white or black: 0.75
            // gives white and 0.25 black, both at alpha 127.
            const auto a = static_cast<uchar>(std::min(std::abs(v - 0.5) * 2 * 255, 255.0));
            // Premultiplied pixels store colour times alpha, so white is the alpha value itself;
            // 255 here would exceed the alpha and be invalid.
            const uchar c = v > 0.5 ? a : 0;
            row[4 * x + 0] = c;
            row[4 * x + 1] = c;
            row[4 * x + 2] = c;
            row[4 * x + 3] = a;
        }
    }
    // The renderer's native format, so drawing it needs no conversion.
    return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

void WallpaperCanvas::grain(float opacity)
{
    const auto& tile = noiseTile();
    if (!tile)
        return;
    const double w = m_size.width();
    const double h = m_size.height();
    // Rounded up so that the last column reaches the edge: 1440 / 128 = 11.25 gives 12 columns,
    // and the root's mask cuts the overhang.
    const int columns = int(std::ceil(w / 128.0));
    const int rows = int(std::ceil(h / 128.0));

    auto tileLayer = std::make_shared<ImageLayer>();
    tileLayer->setFrame(QRectF(0, 0, 128, 128));
    tileLayer->setImage(*tile);
    tileLayer->setMagnificationFilter(ImageLayer::Filter::nearest);
    tileLayer->setContentsScale(m_scale);

    // The row repeats the tile sideways and the grid repeats the row downwards, so a single image
    // layer covers the canvas.
    auto row = std::make_shared<ReplicatorLayer>();
    row->setFrame(QRectF(0, 0, w, 128));
    row->setInstanceCount(columns);
    row->setInstanceTransform(QTransform::fromTranslate(128, 0));
    row->addSublayer(tileLayer);

    auto grid = std::make_shared<ReplicatorLayer>();
    grid->setFrame(QRectF(0, 0, w, h));
    grid->setInstanceCount(rows);
    grid->setInstanceTransform(QTransform::fromTranslate(0, 128));
    grid->addSublayer(row);
    grid->setOpacity(opacity);
    grid->setContentsScale(m_scale);
    m_root->addSublayer(grid);
}

std::shared_ptr<GradientLayer> WallpaperCanvas::linear(
    const std::vector<Stop>& stops, const QPointF& from, const QPointF& to, std::optional<QRectF> frame, Layer* parent)
{
    auto layer = std::make_shared<GradientLayer>();
    // Without a frame the gradient takes the canvas's size, even inside a smaller parent.
    layer->setFrame(frame.value_or(QRectF(QPointF(0, 0), m_size)));
    QList<QColor> colors;
    QList<double> locations;
    for (const Stop& stop : stops) {
        locations.append(stop.first);
        colors.append(stop.second);
    }
    layer->setColors(colors);
    layer->setLocations(locations);
    layer->setStartPoint(from);
    layer->setEndPoint(to);
    layer->setRenderHint(Layer::RenderHint::soft);
    parentOr(parent).addSublayer(layer);
    const QRectF bounds = layer->bounds();
    // Caps the longer side at 512 pixels: 1440 units get a scale of about 0.36. The 1.0 keeps an
    // empty frame from dividing by zero, and the canvas's scale is never exceeded.
    layer->setContentsScale(std::min(512.0 / std::max({bounds.width(), bounds.height(), 1.0}), m_scale));
    return layer;
}

std::shared_ptr<GradientLayer> WallpaperCanvas::gradientFill(
    const QPainterPath& path, const std::vector<Stop>& stops, const QPointF& from, const QPointF& to, Layer* parent)
{
    const QRectF box = path.boundingRect();
    const QRectF container = parent ? parent->bounds() : QRectF(QPointF(0, 0), m_size);
    // Limits the layer to the part of the path within 4 units of the container, so a path running
    // far outside does not enlarge it. The gradient spans this clipped rectangle and not the
    // path's whole box.
    const QRectF r = box.intersected(container.adjusted(-4, -4, 4, 4));

    auto layer = std::make_shared<GradientLayer>();
    layer->setFrame(r);
    QList<QColor> colors;
    QList<double> locations;
    for (const Stop& stop : stops) {
        locations.append(stop.first);
        colors.append(stop.second);
    }
    layer->setColors(colors);
    layer->setLocations(locations);
    layer->setStartPoint(from);
    layer->setEndPoint(to);
    layer->setContentsScale(m_scale);

    auto mask = std::make_shared<ShapeLayer>();
    mask->setFrame(QRectF(0, 0, r.width(), r.height()));
    // The mask lives in the layer's own coordinates: with r at (100, 50), the path point (110, 60)
    // moves to (10, 10).
    mask->setPath(path.translated(-r.x(), -r.y()));
    mask->setFillColor(QColor::fromRgbF(0, 0, 0, 1));
    mask->setContentsScale(m_scale);
    layer->setMask(mask);

    parentOr(parent).addSublayer(layer);
    return layer;
}

std::pair<std::vector<double>, std::vector<double>> WallpaperCanvas::glowRamp(double core)
{
    std::vector<double> locations;
    std::vector<double> alphas;
    // A core adds a plateau of full alpha from the centre: 0.2 gives stops at 0, 0.2, 0.28 and on
    // to 1. Without one the loop's first stop is already at 0.
    if (core > 0) {
        locations.push_back(0.0);
        alphas.push_back(1.0);
    }
    for (int i = 0; i <= 10; ++i) {
        const double t = i / 10.0;
        const double s = 1.0 - t;
        locations.push_back(core + (1.0 - core) * t);
        // The power pulls the middle of the fade down: halfway, 0.5 becomes about 0.33, while the
        // ends stay at 1 and 0.
        alphas.push_back(std::pow(SceneEasing::smoothstep(s), 1.6));
    }
    return {locations, alphas};
}

std::shared_ptr<GradientLayer> WallpaperCanvas::glow(
    quint32 color, const QPointF& at, double rx, double ry, double alpha, double core, Layer* parent)
{
    auto layer = std::make_shared<GradientLayer>();
    layer->setType(GradientLayer::Type::radial);
    layer->setFrame(QRectF(at.x() - rx, at.y() - ry, 2 * rx, 2 * ry));
    layer->setStartPoint(QPointF(0.5, 0.5));
    layer->setEndPoint(QPointF(1, 1));
    const auto [locations, alphas] = glowRamp(core);
    QList<QColor> colors;
    for (const double a : alphas)
        colors.append(wpColor(color, alpha * a));
    layer->setColors(colors);
    layer->setLocations(QList<double>(locations.begin(), locations.end()));
    layer->setRenderHint(Layer::RenderHint::soft);
    layer->setContentsScale(m_scale);
    parentOr(parent).addSublayer(layer);
    // Replaces the scale set above with one capped by the larger radius: 400 gives 160 / 400 =
    // 0.4, so a glow 800 units wide takes 320 pixels.
    layer->setContentsScale(std::min(160.0 / std::max({rx, ry, 1.0}), m_scale));
    return layer;
}

std::shared_ptr<ShapeLayer> WallpaperCanvas::shape(
    const QPainterPath& path, std::optional<QColor> fill, std::optional<QColor> stroke, double lineWidth, Layer* parent)
{
    auto layer = std::make_shared<ShapeLayer>();
    // The layer fills its parent, so the path is used in the parent's coordinates without the
    // shift gradientFill needs.
    layer->setFrame(parent ? parent->bounds() : QRectF(QPointF(0, 0), m_size));
    layer->setPath(path);
    layer->setFillColor(fill.value_or(QColor()));
    layer->setStrokeColor(stroke.value_or(QColor()));
    // Widths below 0.5, zero included, are raised to 0.5.
    layer->setLineWidth(std::max(lineWidth, 0.5));
    layer->setLineCap(Qt::RoundCap);
    layer->setLineJoin(Qt::RoundJoin);
    layer->setContentsScale(m_scale);
    parentOr(parent).addSublayer(layer);
    return layer;
}
