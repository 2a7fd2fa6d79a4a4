#pragma once

#include "Render/Layer.h"

#include <QImage>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;

// Draws a layer tree at a scene time. The picture depends only on the tree
// and the time; rasters are kept between frames so a frame costs little:
//   - a layer whose own properties animate but whose content and sublayers
//     do not is rasterised once, with its sublayers, and composited with
//     its transform and opacity each frame;
//   - consecutive sublayers without any animation are flattened into one
//     raster in their parent's coordinates (at the root: one screen-sized
//     backdrop that is copied pixel for pixel);
//   - a layer's own content (gradient, shape, image) is rasterised at its
//     contents scale when that is below the screen's, which is what keeps
//     soft gradients and glows cheap;
//   - only layers whose outline animates are drawn as vectors every frame.
// The tree must not change after the first render(); call invalidate()
// after changing it.
class LayerRenderer
{
public:
    explicit LayerRenderer(std::shared_ptr<Layer> root);
    ~LayerRenderer();

    const std::shared_ptr<Layer>& root() const { return m_root; }

    // Draws the tree as it is at scene time t (seconds). The painter maps
    // the root's parent coordinates (scene points) to its device.
    void render(QPainter& painter, double t);

    // Drops every raster and the analysis of the tree.
    void invalidate();
    // Off: every layer is drawn as vectors each frame (reference pictures).
    void setCachingEnabled(bool enabled);
    // Rasters held now (for tests and benchmarks).
    int rasterCount() const;

private:
    // A part of a raster with something painted in it, for aligned blits
    // that skip empty areas and copy opaque ones without blending.
    struct Piece {
        QImage image;
        QPoint offset;
        bool opaque = false;
    };
    struct Raster {
        QImage image;
        QRectF localRect;
        double pixelsPerPoint = 0;
        bool built = false;
        std::vector<Piece> pieces;
        // The pixels image and pieces look into (they share its memory).
        QImage backing;
    };
    // The alpha of a mask that does not change, kept for the device
    // placement it was made for.
    struct MaskCache {
        QImage alpha;
        QImage content;
        QRect region;
        QTransform device;
    };
    struct Run {
        size_t first = 0;
        size_t last = 0;
        bool isStatic = false;
        Raster raster;
    };
    struct Plan {
        bool animated = false;
        bool contentChanges = false;
        bool innerDynamic = false;
        double localScale = 1.0;
        Raster subtree;
        Raster content;
        std::vector<Run> runs;
        MaskCache mask;
        bool fullyStatic() const { return !animated && !contentChanges && !innerDynamic; }
    };
    using PaintFunction = std::function<void(QPainter&)>;

    void releaseRasters();
    void buildPlan(const Layer& layer, double parentScale);
    Plan& plan(const Layer& layer);
    double rasterScale(const Plan& plan) const;

    void paintNode(QPainter& painter, const Layer& layer, double t, bool baking);
    void paintInside(QPainter& painter, const Layer& layer, const LayerPresentation& state, double t, bool baking);
    void paintUnmasked(QPainter& painter, const Layer& layer, const LayerPresentation& state, double t, bool baking);
    void paintMasked(QPainter& painter, const Layer& layer, const LayerPresentation& state, double t, bool baking);
    void paintContent(QPainter& painter, const Layer& layer, const LayerPresentation& state, bool baking);
    void paintChildren(QPainter& painter, const Layer& layer, double t, bool baking);

    static QRectF paintedRect(const Layer& layer);
    static Raster makeRaster(const QRectF& localRect, double pixelsPerPoint, const PaintFunction& paint);
    static void cropAndSplit(Raster& raster);
    static void drawRaster(QPainter& painter, Raster& raster);

    std::shared_ptr<Layer> m_root;
    std::unordered_map<const Layer*, Plan> m_plans;
    bool m_planned = false;
    bool m_caching = true;
    double m_deviceScale = 0;
};
