#pragma once

#include "Wallpapers/Engine/SceneRNG.h"

#include <QImage>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class GradientLayer;
class Layer;
class ShapeLayer;

// The drawing context of one scene build: the root layer, the size in
// points, the backing scale, the seeded generator, the length unit u (one
// point on a screen 900 points tall) and the count factor detail (1 on a
// 1440 x 900 screen). Its primitives add layers under the root (or a given
// parent) and return them. A canvas lives for one build only.
class WallpaperCanvas
{
public:
    // A gradient stop: location and colour.
    using Stop = std::pair<double, QColor>;

    WallpaperCanvas(const QSizeF& size, double scale, quint64 seed);

    const std::shared_ptr<Layer>& root() const { return m_root; }
    QSizeF size() const { return m_size; }
    double scale() const { return m_scale; }
    SceneRNG& rng() { return m_rng; }
    double u() const { return m_u; }
    double detail() const { return m_detail; }

    // The process-wide 256 x 256 noise tile (white and black specks), made
    // on first use; absent when it could not be made.
    static const std::optional<QImage>& noiseTile();
    // Makes a fresh copy of the tile (noiseTile() keeps the first).
    static std::optional<QImage> makeNoiseTile();
    // The noise tile repeated over the whole canvas at 128 points per tile,
    // on top of everything added before.
    void grain(float opacity);

    // An axial gradient over the frame (default: the canvas); its backing is
    // at most 512 pixels on the longer side.
    std::shared_ptr<GradientLayer> linear(const std::vector<Stop>& stops, const QPointF& from, const QPointF& to,
        std::optional<QRectF> frame = std::nullopt, Layer* parent = nullptr);
    // An axial gradient shown through a path: framed to the path's box
    // (within the parent's bounds grown by 4 points) and masked by it.
    std::shared_ptr<GradientLayer> gradientFill(const QPainterPath& path, const std::vector<Stop>& stops,
        const QPointF& from, const QPointF& to, Layer* parent = nullptr);
    // The soft radial falloff: 11 stops (12 with a core) of locations and
    // alphas.
    static std::pair<std::vector<double>, std::vector<double>> glowRamp(double core);
    // A soft radial glow of a 0xRRGGBB colour; its backing is at most 320
    // pixels across.
    std::shared_ptr<GradientLayer> glow(quint32 color, const QPointF& at, double rx, double ry, double alpha,
        double core = 0.0, Layer* parent = nullptr);
    // A shape layer over the parent (default: the canvas) with round caps
    // and joins; no fill or stroke when the colour is absent.
    std::shared_ptr<ShapeLayer> shape(const QPainterPath& path, std::optional<QColor> fill,
        std::optional<QColor> stroke = std::nullopt, double lineWidth = 1.0, Layer* parent = nullptr);

private:
    Layer& parentOr(Layer* parent) const;

    std::shared_ptr<Layer> m_root;
    QSizeF m_size;
    double m_scale;
    SceneRNG m_rng;
    double m_u;
    double m_detail;
};
