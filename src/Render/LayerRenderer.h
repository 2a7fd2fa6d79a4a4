#pragma once

#include "Render/CompositePainter.h"
#include "Render/FrameCompositor.h"
#include "Render/Layer.h"

#include <QImage>
#include <QRegion>
#include <memory>

class QPainter;

// Draws a layer tree at a scene time. The picture depends only on the tree
// and the time (within a colour step: see setChangeThreshold()); the work a
// frame costs follows what visibly changes on screen (FrameCompositor).
// The tree must not change after the first render(); call invalidate()
// after changing it.
class LayerRenderer
{
public:
    explicit LayerRenderer(std::shared_ptr<Layer> root);
    ~LayerRenderer();

    const std::shared_ptr<Layer>& root() const { return m_root; }

    // Draws the whole tree as it is at scene time t over what the painter
    // holds. The painter maps the root's parent coordinates (scene points)
    // to its device. Every change counts here: the same t gives the same
    // picture.
    void render(QPainter& painter, double t);

    // Brings the picture the renderer keeps to scene time t, drawn through
    // the device transform `device` over `bounds`, and returns the device
    // pixels that differ from the picture it showed before; all of bounds
    // when that is not known (no frame yet, another placement). A caller
    // that keeps its frame draws only this region:
    //     const QRegion d = renderer.damage(t, T, r);
    //     QPainter p(&frame); p.setTransform(T); renderer.render(p, t, d);
    QRegion damage(double t, const QTransform& device, const QRect& bounds);
    // Draws the device pixels in region and no others, as the picture is
    // at t (brought there first when damage() was not asked for t). Pixels
    // nothing opaque covers start from the background colour.
    void render(QPainter& painter, double t, const QRegion& region);
    // Draws region (device pixels) of the picture damage() brought forward
    // into a target of the caller's, such as a window's back buffer.
    void paint(const CompositePainter::Target& target, const QRegion& region);

    // A piece counts as changed once its change would move some pixel by
    // this many levels of 255; 0 takes every change (and only reuses
    // rasters at whole-pixel offsets). The default, one level, keeps every
    // frame within about a colour step of the exact one.
    void setChangeThreshold(double levels) { m_threshold = levels; }
    double changeThreshold() const { return m_threshold; }
    // The premultiplied colour under the scene (transparent by default).
    void setBackground(quint32 premultiplied);

    // Drops every raster and the analysis of the tree.
    void invalidate();
    // Off: every layer is drawn as vectors each frame, from its own backing
    // where that is reduced (the reference picture).
    void setCachingEnabled(bool enabled);
    // Rasters and soft planes held now (for tests and benchmarks).
    int rasterCount() const;
    qint64 rasterBytes() const;
    const FrameCompositor& compositor() const { return *m_compositor; }

    static constexpr double defaultThreshold = 1.0;

private:
    std::vector<QRect> rectsOf(const QRegion& region) const;

    std::shared_ptr<Layer> m_root;
    std::unique_ptr<FrameCompositor> m_compositor;
    bool m_caching = true;
    double m_threshold = defaultThreshold;
    // The last damage, as a region and as the tile boxes it was made of:
    // painted as given (the usual case), the region needs no regrouping.
    QRegion m_damage;
    std::vector<QRect> m_damageRects;
    QRect m_damageBounds;
};
