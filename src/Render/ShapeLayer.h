#pragma once

#include "Render/Layer.h"

#include <QPainterPath>
#include <QVector>

// Fills and strokes a path in its own coordinates. The fill is opaque black
// unless set (an invalid colour fills nothing); the path's fill rule applies
// (non-zero unless the scene asks for even-odd). Dash lengths are in points.
class ShapeLayer : public Layer
{
public:
    ShapeLayer();

    const QPainterPath& path() const { return m_path; }
    void setPath(const QPainterPath& path) { m_path = path; }
    QColor fillColor() const { return m_fill; }
    void setFillColor(const QColor& color) { m_fill = color; }
    Qt::FillRule fillRule() const { return m_fillRule; }
    void setFillRule(Qt::FillRule rule) { m_fillRule = rule; }
    QColor strokeColor() const { return m_stroke; }
    void setStrokeColor(const QColor& color) { m_stroke = color; }
    double lineWidth() const { return m_lineWidth; }
    void setLineWidth(double width) { m_lineWidth = width; }
    Qt::PenCapStyle lineCap() const { return m_cap; }
    void setLineCap(Qt::PenCapStyle cap) { m_cap = cap; }
    Qt::PenJoinStyle lineJoin() const { return m_join; }
    void setLineJoin(Qt::PenJoinStyle join) { m_join = join; }
    const QVector<qreal>& lineDashPattern() const { return m_dashes; }
    void setLineDashPattern(const QVector<qreal>& dashes) { m_dashes = dashes; }
    double lineDashPhase() const { return m_dashPhase; }
    void setLineDashPhase(double phase) { m_dashPhase = phase; }
    // How far its stroke reaches beyond the path (points; 0 without one).
    double strokeReach() const;

    void drawContent(QPainter& painter, const LayerPresentation& state) const override;
    QRectF contentRect(const LayerPresentation& state) const override;
    bool contentChanges() const override;

private:
    QPen pen() const;

    QPainterPath m_path;
    QColor m_fill;
    Qt::FillRule m_fillRule = Qt::WindingFill;
    QColor m_stroke;
    double m_lineWidth = 1.0;
    Qt::PenCapStyle m_cap = Qt::FlatCap;
    Qt::PenJoinStyle m_join = Qt::MiterJoin;
    QVector<qreal> m_dashes;
    double m_dashPhase = 0.0;
};
