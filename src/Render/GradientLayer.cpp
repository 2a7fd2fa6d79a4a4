/*
 * Paints a linear, elliptical or conical gradient over a layer's bounds, on top of what the base
 * class draws. Unit start and end points are scaled to the presented bounds, so the gradient
 * follows them when they change size. The colour list and its optional locations become Qt stops,
 * mirrored for the conical case. The same geometry decides whether the picture has a centre it can
 * be turned about without visible change.
 */
#include "Render/GradientLayer.h"

#include <QConicalGradient>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <cmath>
#include <numbers>

QGradientStops GradientLayer::stops(bool reversed) const
{
    QGradientStops result;
    const qsizetype n = m_colors.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A location list of another length than the colours is ignored in favour of even spacing:
        // three colours land at 0, 0.5 and 1, a single one at 0.
        double location = m_locations.size() == n ? m_locations[i] : (n > 1 ? double(i) / double(n - 1) : 0.0);
        location = std::clamp(location, 0.0, 1.0);
        result.append({reversed ? 1.0 - location : location, m_colors[i]});
    }
    // Mirroring turns 0, 0.25, 1 into 1, 0.75, 0, so the list is flipped to rise again.
    if (reversed)
        std::reverse(result.begin(), result.end());
    // QGradient wants rising positions; equal ones are fine.
    return result;
}

void GradientLayer::drawContent(QPainter& painter, const LayerPresentation& state) const
{
    Layer::drawContent(painter, state);
    if (m_colors.isEmpty())
        return;
    const QRectF r = state.bounds;
    if (r.isEmpty())
        return;
    const QPointF start(r.x() + m_start.x() * r.width(), r.y() + m_start.y() * r.height());
    const QPointF end(r.x() + m_end.x() * r.width(), r.y() + m_end.y() * r.height());

    QBrush brush;
    switch (m_type) {
    case Type::axial: {
        QLinearGradient gradient(start, end);
        gradient.setStops(stops(false));
        gradient.setSpread(QGradient::PadSpread);
        brush = QBrush(gradient);
        break;
    }
    case Type::radial: {
        // A unit circle stretched to the ellipse's radii.
        const double rx = std::abs(end.x() - start.x());
        const double ry = std::abs(end.y() - start.y());
        // A zero radius would make the brush transform singular, so the gradient is left out.
        if (rx <= 0 || ry <= 0)
            return;
        QRadialGradient gradient(QPointF(0, 0), 1.0);
        gradient.setStops(stops(false));
        brush = QBrush(gradient);
        // Qt applies the left factor first: the circle is scaled about the origin, then moved to
        // the start point. The other order would scale the offset too.
        brush.setTransform(QTransform::fromScale(rx, ry) * QTransform::fromTranslate(start.x(), start.y()));
        break;
    }
    case Type::conic: {
        // Qt turns counter-clockwise on screen; reversing the stops turns it
        // clockwise.
        const double angle = std::atan2(-(end.y() - start.y()), end.x() - start.x()) * 180.0 / std::numbers::pi;
        // Qt measures this angle counter-clockwise while y grows downwards, hence the negated y in
        // atan2. An end point straight below the start gives -90 degrees.
        QConicalGradient gradient(start, angle);
        gradient.setStops(stops(true));
        brush = QBrush(gradient);
        break;
    }
    }
    // The brush is laid out in the painter's coordinates, not the shape's, so rounding the corners
    // does not shift the gradient.
    if (cornerRadius() > 0) {
        QPainterPath rounded;
        rounded.addRoundedRect(r, cornerRadius(), cornerRadius());
        painter.fillPath(rounded, brush);
    } else {
        painter.fillRect(r, brush);
    }
}

QRectF GradientLayer::contentRect(const LayerPresentation& state) const
{
    return m_colors.isEmpty() ? Layer::contentRect(state) : state.bounds;
}

std::optional<QPointF> GradientLayer::turnCentre(const LayerPresentation& state) const
{
    // The last colour has to be fully clear, as it also fills the corners outside the circle, and
    // those would be seen turning.
    if (m_type != Type::radial || m_colors.isEmpty() || m_colors.last().alpha() != 0)
        return std::nullopt;
    if (backgroundColor().isValid() && backgroundColor().alpha() > 0)
        return std::nullopt; // the filled bounds would show the turn
    const QRectF r = state.bounds;
    const QPointF centre(r.x() + m_start.x() * r.width(), r.y() + m_start.y() * r.height());
    const double rx = std::abs(m_end.x() - m_start.x()) * r.width();
    const double ry = std::abs(m_end.y() - m_start.y()) * r.height();
    constexpr double eps = 1e-6;
    // Unequal radii make an ellipse, whose turn shows. The tolerance scales with the radius, so
    // large circles are not refused over rounding.
    if (rx <= 0 || std::abs(rx - ry) > eps * rx)
        return std::nullopt;
    // Past the rim everything is the clear last colour up to the bounds'
    // edge; a circle the edge cuts would show its cut turning.
    if (centre.x() - rx < r.left() - eps || centre.x() + rx > r.right() + eps || centre.y() - rx < r.top() - eps
        || centre.y() + rx > r.bottom() + eps)
        return std::nullopt;
    return centre;
}
