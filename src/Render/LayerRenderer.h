#pragma once

#include "Render/FrameDamage.h"
#include "Render/Layer.h"

#include <QImage>
#include <functional>
#include <memory>
#include <optional>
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

    // The device pixels of the frame at scene time t, drawn through the
    // device transform `device` over `bounds`, that can differ from the
    // last frame render() drew; all of bounds when that is not known (no
    // frame yet, a raster not built yet, another scale). It is a few
    // rectangles around what changed, so a little more. A caller that
    // keeps its frame between renders draws only this region:
    //     const QRegion d = renderer.damage(t, T, r);
    //     QPainter p(&frame); p.setTransform(T); renderer.render(p, t, d);
    // The region drawn must contain the damage, or the record of what the
    // frame shows goes wrong.
    QRegion damage(double t, const QTransform& device, const QRect& bounds);

    // Draws the device pixels in region and no others, one rectangle of
    // it at a time (damage() returns few).
    void render(QPainter& painter, double t, const QRegion& region);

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
        // Where the pieces are, in raster pixels.
        std::vector<QRect> pieceRects;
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

    // The draw calls a frame at t makes through device; false when some
    // of them cannot be known yet.
    struct Collect {
        FrameDamage::Frame ops;
        bool known = true;
    };
    bool collect(double t, const QTransform& device, FrameDamage::Frame& ops);
    void collectNode(const Layer& layer, double t, const QTransform& parent, double opacity,
        const std::optional<QRect>& clip, Collect& out);
    void collectUnmasked(const Layer& layer, const LayerPresentation& state, double t, const QTransform& device,
        double opacity, std::optional<QRect> clip, Collect& out);
    void collectMasked(const Layer& layer, const LayerPresentation& state, double t, const QTransform& device,
        double opacity, const std::optional<QRect>& clip, Collect& out);
    void collectChildren(const Layer& layer, double t, const QTransform& device, double opacity,
        const std::optional<QRect>& clip, Collect& out);
    static void rasterOp(
        const Raster& raster, const QTransform& device, double opacity, const std::optional<QRect>& clip, Collect& out);
    static void addOp(FrameDamage::DrawOp op, const std::optional<QRect>& clip, Collect& out);
    void forgetFrame();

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
    void drawRaster(QPainter& painter, Raster& raster);
    void paintFrame(QPainter& painter, double t, bool record);

    std::shared_ptr<Layer> m_root;
    std::unordered_map<const Layer*, Plan> m_plans;
    bool m_planned = false;
    bool m_caching = true;
    double m_deviceScale = 0;
    // What the last rendered frame drew, and what damage() worked out for
    // the next one (reused when render() is asked for that same frame).
    // The rectangle render() is drawing, in device pixels (null: all).
    QRect m_drawRect;
    FrameDamage::Frame m_lastFrame; // valid while m_lastListed
    QTransform m_lastDevice;
    double m_lastTime = 0;
    bool m_hasLastFrame = false;
    bool m_lastListed = false;
    FrameDamage::Frame m_pendingFrame;
    QTransform m_pendingDevice;
    double m_pendingTime = 0;
    bool m_hasPending = false;
};
