#pragma once

#include "Render/DrawNode.h"
#include "Render/SoftPlane.h"

#include <QImage>
#include <QPainter>
#include <QRect>
#include <vector>

// Draws the shown pieces of a frame into an image, one rectangle at a time.
// For each tile of a rectangle it finds the topmost piece that covers it
// opaquely and starts there (copying that piece instead of blending it),
// so what lies below is never touched; groups and masked layers are
// composited in a scratch image the size of the rectangle; a soft band is
// enlarged from its plane.
class CompositePainter
{
public:
    // Where drawing lands: device pixel p is pixel p + pixelOffset of
    // image, and point p + painterOffset of painter (whose device is image,
    // or a widget drawn into it), with the painter's transform reset.
    struct Target {
        QImage* image = nullptr;
        QPoint pixelOffset;
        QPainter* painter = nullptr;
        QPoint painterOffset;
    };

    CompositePainter(const Target& target, const std::vector<SoftPlane>& planes);

    // Draws nodes over rect (device pixels). With clear, pixels nothing
    // opaque covers start as background; without, nodes are composited
    // over what is there.
    void paint(const std::vector<DrawNode>& nodes, const QRect& rect, bool clear, quint32 background);

    // Whether node covers rect (device pixels) opaquely, so nothing drawn
    // before it shows there.
    bool occludes(const DrawNode& node, const QRect& rect) const;

    // Draws a raster node into a target whose pixels are the node's own
    // space (a soft plane, or the device), over spaceRect.
    static void drawRaster(const Target& target, const DrawNode& node, const QRect& spaceRect, bool copy);

    // Whether a masked group is one raster cut by one raster, both only
    // moved since they were baked: drawn row by row, reading the mask's
    // alpha alone.
    static bool isSimpleCut(const DrawNode& node);

private:
    // Draws reaching[start...] over rect, the first of them copied (start
    // past the end: all of them, over the background with clear).
    void paintRun(
        const std::vector<const DrawNode*>& reaching, const QRect& rect, size_t start, bool clear, quint32 background);

    void draw(const DrawNode& node, const QRect& rect, bool copy);
    void drawLive(const DrawNode& node, const QRect& rect);
    void drawPattern(const DrawNode& node, const QRect& rect);
    void drawComposited(const DrawNode& node, const QRect& rect);
    bool drawCut(const DrawNode& node, const QRect& rect);
    bool drawUncut(const DrawNode& node, const QRect& rect, bool copy);

    Target m_target;
    const std::vector<SoftPlane>& m_planes;
};
