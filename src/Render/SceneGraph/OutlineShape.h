#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QVector4D>
#include <memory>
#include <vector>

class ShapeLayer;

// A shape layer's outline at one moment as the GPU draws it: the straight
// edges of the picture the processor would rasterise (the layer at
// pixelsPerUnit pixels per unit), from which a shader works out that
// picture's coverage pixel by pixel (the distance to the nearest edge, and
// the winding number for the fill). Making it costs as much as the outline
// has points, however large it shows: a morphing outline is handed over as
// this each frame instead of being rasterised into a texture.
//
// The picture is cut into horizontal bands, each listing only the edges
// that can reach its pixels, so a pixel weighs a few edges, not all. The
// bands are drawn in groups whose lists the shader holds at once.
class OutlineShape
{
public:
    // The most edges one draw may list: the shader holds them all at once,
    // within what every OpenGL 3 driver holds in uniforms.
    static constexpr int maxEdges = 192;

    struct Band {
        float top = 0; // picture pixels
        float bottom = 0;
        int first = 0; // into its draw's edges
        int stroked = 0; // the first ones of the band: the path's own
        int count = 0; // the rest only close subpaths for the fill
    };
    struct Draw {
        // Each edge from (x, y) to (z, w), in picture pixels, band by band.
        std::vector<QVector4D> edges;
        std::vector<Band> bands;
    };

    // Whether the layer's content is its outline alone, drawn the way the
    // shader draws it: a solid fill, a solid stroke with round caps and
    // joins, nothing else.
    static bool draws(const ShapeLayer& layer);
    // The layer's outline path in a picture of pixelsPerUnit pixels per
    // layer unit, flattened as finely as the processor's stroke flattens
    // it; empty, drawing nothing, where a point is not finite, and null
    // where some band would list more edges than the shader holds (the
    // picture is then to be rasterised).
    static std::shared_ptr<const OutlineShape> make(
        const ShapeLayer& layer, const QPainterPath& path, double pixelsPerUnit);

    const std::vector<Draw>& draws() const { return m_draws; }
    bool evenOdd() const { return m_evenOdd; }
    // Premultiplied colours.
    const QVector4D& fill() const { return m_fill; }
    const QVector4D& stroke() const { return m_stroke; }
    // Half the pen's width, in picture pixels.
    float halfWidth() const { return m_halfWidth; }
    double pixelsPerUnit() const { return m_pixelsPerUnit; }
    // Across the picture where it can have a pixel that is not clear
    // (every band spans it), in picture pixels.
    float left() const { return m_left; }
    float right() const { return m_right; }

private:
    // The path's own edges and those closing its subpaths, in picture
    // pixels.
    struct Flat {
        std::vector<QVector4D> own;
        std::vector<QVector4D> closing;
        bool finite = true;
    };
    static void flatten(const QPainterPath& path, double pixelsPerUnit, bool closes, Flat& flat);
    // Lists the edges band by band; false where a band's do not fit.
    bool divide(const Flat& flat);

    std::vector<Draw> m_draws;
    bool m_evenOdd = false;
    QVector4D m_fill;
    QVector4D m_stroke;
    float m_halfWidth = 0;
    double m_pixelsPerUnit = 1;
    float m_left = 0;
    float m_right = 0;
};
