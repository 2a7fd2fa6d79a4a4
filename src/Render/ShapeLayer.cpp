#include "Render/ShapeLayer.h"

#include "Render/StrokeRaster.h"

#include <QPainter>
#include <QPen>

ShapeLayer::ShapeLayer()
    : m_fill(Qt::black)
{
}

QPen ShapeLayer::pen() const
{
    QPen pen(m_stroke, m_lineWidth, Qt::SolidLine, m_cap, m_join);
    pen.setMiterLimit(10.0);
    if (!m_dashes.isEmpty() && m_lineWidth > 0) {
        // QPen measures dashes in line widths; the layer in points.
        QVector<qreal> pattern;
        for (const qreal length : m_dashes)
            pattern.append(std::max(length, 0.0) / m_lineWidth);
        if (pattern.size() % 2 == 1)
            pattern += pattern;
        pen.setDashPattern(pattern);
        pen.setDashOffset(m_dashPhase / m_lineWidth);
    }
    return pen;
}

void ShapeLayer::drawContent(QPainter& painter, const LayerPresentation& state) const
{
    Layer::drawContent(painter, state);
    QPainterPath path = state.path ? *state.path : m_path;
    if (path.isEmpty())
        return;
    path.setFillRule(m_fillRule);
    if (m_fill.isValid() && m_fill.alpha() > 0)
        painter.fillPath(path, m_fill);
    if (m_stroke.isValid() && m_stroke.alpha() > 0 && m_lineWidth > 0) {
        const QPen stroke = pen();
        // An outline that morphs is stroked afresh every frame, where the
        // engine's general stroker costs the most, and always on its own
        // backing's pixels. One that stays put is stroked once, so the
        // engine's stroke costs little there; and a thin line rasterised
        // at one fraction of a pixel and moved to another by the filter
        // keeps closer to a line rasterised there with the engine's softer
        // edges than with the sharper ones drawn here.
        if (!contentChanges() || !StrokeRaster::draw(painter, path, stroke))
            painter.strokePath(path, stroke);
    }
}

QRectF ShapeLayer::contentRect(const LayerPresentation& state) const
{
    const QPainterPath& path = state.path ? *state.path : m_path;
    QRectF rect = Layer::contentRect(state);
    if (path.isEmpty())
        return rect;
    QRectF box = path.controlPointRect();
    if (const double reach = strokeReach(); reach > 0)
        box.adjust(-reach, -reach, reach, reach);
    else if (!(m_fill.isValid() && m_fill.alpha() > 0))
        return rect;
    return rect.isEmpty() ? box : rect.united(box);
}

double ShapeLayer::strokeReach() const
{
    if (!m_stroke.isValid() || m_stroke.alpha() == 0 || m_lineWidth <= 0)
        return 0;
    // Miter joins may reach out to the miter limit times half the width.
    return m_join == Qt::MiterJoin ? 5.0 * m_lineWidth : m_lineWidth / 2;
}

bool ShapeLayer::contentChanges() const
{
    for (const auto& entry : animations()) {
        if (entry.second->property() == AnimatedProperty::path)
            return true;
    }
    return false;
}
