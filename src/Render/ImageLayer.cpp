#include "Render/ImageLayer.h"

#include <QPainter>
#include <cmath>

void ImageLayer::drawContent(QPainter& painter, const LayerPresentation& state) const
{
    Layer::drawContent(painter, state);
    if (m_image.isNull() || state.bounds.isEmpty())
        return;
    // Device pixels per image pixel along the more stretched axis: above 1
    // the image is magnified, below it is shrunk.
    const QTransform m = painter.deviceTransform();
    const double sx = std::hypot(m.m11(), m.m12()) * state.bounds.width() / m_image.width();
    const double sy = std::hypot(m.m21(), m.m22()) * state.bounds.height() / m_image.height();
    const Filter filter = std::max(sx, sy) > 1.0 + 1e-9 ? m_filter : m_minFilter;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, filter == Filter::linear);
    painter.drawImage(state.bounds, m_image);
    painter.restore();
}

QRectF ImageLayer::contentRect(const LayerPresentation& state) const
{
    return m_image.isNull() ? Layer::contentRect(state) : state.bounds;
}
