#pragma once

#include "Render/ChangeTracker.h"
#include "Render/CompositePainter.h"
#include "Render/CompositorPlan.h"
#include "Render/DrawNode.h"
#include "Render/SoftPlane.h"
#include "Render/TileDamage.h"

#include <QImage>
#include <memory>
#include <unordered_map>
#include <vector>

class Layer;

// Keeps the picture of a layer tree as it is shown and brings it forward
// in time doing only the work the visible change needs:
//   - a tile is drawn again only once the pieces in it have changed enough
//     to move some pixel by about a colour step (the threshold, in levels of
//     255; see ChangeTracker): a slow fade or a soft glow's slow drift is
//     redrawn when it has added up to that, a sharp edge whenever it moves;
//   - pieces are rasterised once with their transforms baked in, and drawn
//     again as copies where they only fade or move by whole pixels (soft
//     ones also by fractions of a pixel, resampled);
//   - sprites (small moving pieces) are rasterised small, where they show;
//   - soft pieces of a depth band are composited in a plane of reduced
//     resolution, enlarged once into the frame; a redrawn tile where they
//     changed by less than half the threshold keeps the plane as it was;
//   - what changed is binned into 64-pixel tiles; each is drawn again
//     from the topmost piece that covers it opaquely.
// With threshold 0 every change counts and pieces are only ever reused at
// whole-pixel offsets, so the picture depends on the time alone.
class FrameCompositor
{
public:
    explicit FrameCompositor(std::shared_ptr<Layer> root);
    ~FrameCompositor();

    const std::shared_ptr<Layer>& root() const { return m_root; }

    // Brings the shown picture to scene time t, for a frame of bounds
    // (device pixels) drawn through device (scene points to device pixels),
    // and returns what has to be drawn again. A new device transform or
    // bounds (or the first call) damages everything.
    const TileDamage& advance(double t, const QTransform& device, const QRect& bounds, double threshold);
    bool hasFrame() const { return m_hasFrame; }
    double shownTime() const { return m_time; }
    const QTransform& device() const { return m_device; }
    const QRect& bounds() const { return m_bounds; }

    // Draws the shown picture into image over rects (device pixels; device
    // pixel p lands on image pixel p + offset). With clear, each rect starts
    // from the background where nothing opaque covers it; without, the
    // picture is composited over what the image holds.
    void paint(QImage& image, const QPoint& offset, const std::vector<QRect>& rects, bool clear);
    // The same through a target of the caller's (a widget's painter on its
    // window's back buffer).
    void paint(const CompositePainter::Target& target, const std::vector<QRect>& rects, bool clear);
    // The premultiplied colour under the scene (transparent by default).
    void setBackground(quint32 premultiplied) { m_background = premultiplied; }

    // Drops every raster and the analysis of the tree.
    void invalidate();
    int rasterCount() const;
    qint64 rasterBytes() const;
    // Pieces rasterised so far (for tests and benchmarks).
    int bakeCount() const { return m_bakes; }
    // Tiles whose soft planes were composited again so far.
    int planeRefreshCount() const { return m_planeRefreshes; }

private:
    // A piece's raster, kept while the piece is drawn.
    struct Cached {
        std::shared_ptr<BakedRaster> raster;
        int planeFactor = 1; // 0: baked in the piece's own coordinates; -1: a tiling's one copy
        quint64 stamp = 0;
        std::optional<QPainterPath> outline; // the morphing outline it was baked with
        QTransform transform; // where it was shown last
    };
    struct Context {
        double t = 0;
        double threshold = 0;
        bool exact = true;
        bool topLevel = true;
        // Something on the way from the root animates: the piece is baked
        // in its own coordinates and composited through its transform.
        bool moving = false;
        // Device pixels per point of the piece's own coordinates (the
        // model's scales, animations left out).
        double scale = 1.0;
        // Inside a mask over one raster: that raster, where it is shown.
        const BakedRaster* cover = nullptr;
        QTransform coverTransform;
    };
    struct Clip {
        std::optional<QRect> rect;
    };

    void visit(const Layer& layer, const QTransform& parent, double opacity, double visibility, const Clip& clip,
        quint64 instance, Context ctx, std::vector<DrawNode>& out);
    void emitRaster(const NodeKey& key, const QRectF& rect, const BakedRaster::Paint& paint, const QTransform& m,
        double opacity, double visibility, const Clip& clip, const Context& ctx, std::vector<DrawNode>& out,
        const std::optional<QPainterPath>& outline = std::nullopt, double outlineReach = 0, bool sidesApart = false);
    bool emitPattern(const Layer& layer, const CompositorPlan::Tiling& tiling, const QTransform& m, double opacity,
        double visibility, const Clip& clip, quint64 instance, const Context& ctx, std::vector<DrawNode>& out);
    void place(DrawNode&& node, const Context& ctx, std::vector<DrawNode>& out);
    bool canReuse(
        const BakedRaster& raster, const QTransform& toSpace, const QRect& visible, bool exact, int factor) const;
    void updatePlanes(const TileDamage& damage);
    QRect spaceLimit(int factor) const;

    std::shared_ptr<Layer> m_root;
    CompositorPlan m_plan;
    bool m_planned = false;
    QTransform m_device;
    QRect m_bounds;
    bool m_hasFrame = false;
    double m_time = 0;
    quint64 m_stamp = 0;
    quint32 m_background = 0;
    int m_bakes = 0;
    int m_planeRefreshes = 0;
    std::unordered_map<NodeKey, Cached, NodeKeyHash> m_cache;
    ChangeTracker m_tracker;
    std::vector<DrawNode> m_nodes;
    std::vector<SoftPlane> m_planes;
    // The serials of the rasters composited into planes last frame: a
    // raster kept from one frame to the next has its painted blocks
    // measured, which one baked again every frame would pay for each time.
    std::vector<quint64> m_planeSerials;
};
