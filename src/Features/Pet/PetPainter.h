#pragma once

#include "Core/PetKind.h"
#include "Core/PetStyle.h"

#include <QColor>
#include <QGradientStops>
#include <QRectF>
#include <optional>

class QPainter;
class QPainterPath;
struct PetParts;

// Turns one frame's outlines into pixels in one of four styles: natural
// (coat colours with markings), silhouette (a dark figure in accent tones,
// rim lit), porcelain (pale glazed) and line (a light contour over an almost
// transparent body). Every colour and gradient is made once, here; the stage
// makes a new painter when the kind, style or accent changes.
class PetPainter
{
public:
    struct RGB {
        double r = 1;
        double g = 1;
        double b = 1;
    };

    PetPainter(PetKind kind, PetStyle style, RGB accent);

    // Draws into a painter whose coordinates are the canvas's (y down).
    void draw(const PetParts& parts, double blink, QPainter& painter) const;

    // Where draw() can paint for these parts: the figure with its contour
    // layer, shadow and water drop, out to whole pixels of its canvas.
    static QRectF bounds(const PetParts& parts);

    PetKind kind() const { return m_kind; }
    PetStyle style() const { return m_style; }

private:
    static QRectF paddedBox(const PetParts& parts);
    void fillFigure(const PetParts& parts, QPainter& painter) const;
    void drawMarkings(const PetParts& parts, QPainter& painter) const;
    void drawFace(const PetParts& parts, double blink, QPainter& painter) const;
    void drawLineFace(const PetParts& parts, double blink, QPainter& painter) const;
    void drawDrop(const PetParts& parts, QPainter& painter) const;
    void drawLine(const PetParts& parts, const QRectF& box, QPainter& painter) const;
    void drawScutes(const PetParts& parts, QPainter& painter) const;
    void fillTailInFront(const PetParts& parts, QPainter& painter) const;
    void bandsAndClip(const QPainterPath& shape, const PetParts& parts, QPainter& painter) const;
    void fillVertical(
        const QGradientStops& stops, const PetParts& parts, QPainter& painter, const QPainterPath& area) const;
    void fillTip(const PetParts& parts, QPainter& painter) const;
    double rimWidth(const PetParts& parts) const;

    PetKind m_kind;
    PetStyle m_style;
    QGradientStops m_bodyGradient;
    QGradientStops m_farGradient;
    QGradientStops m_shadowGradient;
    bool m_hasSocks = false;
    std::optional<QGradientStops> m_tipGradient;
    std::optional<QGradientStops> m_earGradient;
    std::optional<QGradientStops> m_shellGradient;
    std::optional<QColor> m_scuteColor;
    std::optional<QColor> m_faceColor;
    QGradientStops m_dropGradient;
    QColor m_dropEdge;
    QColor m_dropShine;
    QColor m_underColor;
    double m_underAlpha = 0;
    QColor m_shadeColor;
    QColor m_rimColor;
    std::optional<QColor> m_edgeColor;
    QColor m_lineColor;
    QColor m_farLineColor;
    QColor m_haloColor;
    QColor m_interiorColor;
    QColor m_eyeRim;
    QColor m_iris;
    QColor m_pupil;
    QColor m_glint;
    QColor m_lidColor;
    QColor m_noseColor;
    std::optional<QColor> m_stripeColor;
    QColor m_sockColor;
};
