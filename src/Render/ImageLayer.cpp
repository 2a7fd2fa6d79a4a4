#include "Render/ImageLayer.h"

#include <QPainter>

void ImageLayer::drawContent(QPainter& painter, const LayerPresentation& state) const
{
    Layer::drawContent(painter, state);
    if (m_image.isNull() || state.bounds.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform, m_filter == Filter::linear);
    painter.drawImage(state.bounds, m_image);
    painter.restore();
}

QRectF ImageLayer::contentRect(const LayerPresentation& state) const
{
    return m_image.isNull() ? Layer::contentRect(state) : state.bounds;
}
