#pragma once

#include <QColor>
#include <QImage>
#include <QTransform>

class PetCoverage;

class QPainterPath;

// The line style's layer: contours laid inside each body group's outline,
// a dark halo along the edge and the line just within it, the inside left
// clear. Each group replaces what lies beneath it (the near group hides the
// far group's lines behind it), as filling under the group's clip with copy
// and clear composition does: the halo over the whole group, the line where
// the group shrunk by the halo's width still covers, and clear where it
// shrunk by the halo and the line. "Shrunk by d" is the group intersected
// with itself moved by d left, right, up and down.
class PetContourLayer
{
public:
    // `toPixels` maps the caller's coordinates into the image's pixels.
    PetContourLayer(QImage& image, const QTransform& toPixels);

    // `halo` and `line` are widths in the caller's coordinates.
    void contour(const QPainterPath& group, double halo, double line, const QColor& haloColor, const QColor& lineColor);
    // Clears what lies under the shape.
    void clear(const QPainterPath& shape);

private:
    // One colour laid over a pixel at a coverage of 0 to 255.
    struct Step {
        QRgb colour = 0;
        int level = 0;
    };
    struct Steps {
        Step step[3];
        int count = 0;
    };

    QPointF inPixels(QPointF step) const;
    // Paints every pixel the laid outlines touch or enclose with `steps`,
    // whose levels `levels(areas, steps)` sets from the running areas of
    // every layer at that pixel.
    template <typename Levels> void sweep(PetCoverage& coverage, Steps steps, const Levels& levels);

    QImage& m_image;
    QTransform m_toPixels;
};
