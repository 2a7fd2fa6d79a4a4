#pragma once

#include "Render/Layer.h"

#include <QImage>

// Shows an image stretched over its bounds, with smooth or nearest-pixel
// magnification.
class ImageLayer : public Layer
{
public:
    enum class Filter { linear, nearest };

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    Filter magnificationFilter() const { return m_filter; }
    void setMagnificationFilter(Filter filter) { m_filter = filter; }

    void drawContent(QPainter& painter, const LayerPresentation& state) const override;
    QRectF contentRect(const LayerPresentation& state) const override;

private:
    QImage m_image;
    Filter m_filter = Filter::linear;
};
