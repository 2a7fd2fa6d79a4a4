#pragma once

#include "Render/Layer.h"

#include <QBrush>
#include <QList>

// Fills its bounds with a gradient. Start and end points are unit
// coordinates of the bounds. Axial: along the line from start to end.
// Radial: an ellipse centred on the start point whose radii reach the end
// point ((0.5, 0.5) to (1, 1) fills the bounds). Conic: round the start
// point, clockwise from the direction of the end point.
class GradientLayer : public Layer
{
public:
    enum class Type { axial, radial, conic };

    Type type() const { return m_type; }
    void setType(Type type) { m_type = type; }
    const QList<QColor>& colors() const { return m_colors; }
    void setColors(const QList<QColor>& colors) { m_colors = colors; }
    // One per colour, rising from 0 to 1; empty spreads the colours evenly.
    const QList<double>& locations() const { return m_locations; }
    void setLocations(const QList<double>& locations) { m_locations = locations; }
    QPointF startPoint() const { return m_start; }
    void setStartPoint(const QPointF& point) { m_start = point; }
    QPointF endPoint() const { return m_end; }
    void setEndPoint(const QPointF& point) { m_end = point; }

    void drawContent(QPainter& painter, const LayerPresentation& state) const override;
    QRectF contentRect(const LayerPresentation& state) const override;
    // A round radial gradient clear at its rim and wholly inside the bounds
    // turns freely about its centre.
    std::optional<QPointF> turnCentre(const LayerPresentation& state) const override;

private:
    QGradientStops stops(bool reversed) const;

    Type m_type = Type::axial;
    QList<QColor> m_colors;
    QList<double> m_locations;
    QPointF m_start {0.5, 0.0};
    QPointF m_end {0.5, 1.0};
};
