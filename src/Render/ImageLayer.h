#pragma once

#include "Render/Layer.h"

#include <QImage>

// Shows an image stretched over its bounds. Where an image pixel covers
// more than one device pixel the magnification filter applies, where it
// covers less the minification filter: smooth (linear) or nearest-pixel.
class ImageLayer : public Layer
{
public:
    enum class Filter { linear, nearest };

    const QImage& image() const { return m_image; }
    void setImage(const QImage& image) { m_image = image; }
    Filter magnificationFilter() const { return m_filter; }
    void setMagnificationFilter(Filter filter) { m_filter = filter; }
    Filter minificationFilter() const { return m_minFilter; }
    void setMinificationFilter(Filter filter) { m_minFilter = filter; }

    void drawContent(QPainter& painter, const LayerPresentation& state) const override;
    QRectF contentRect(const LayerPresentation& state) const override;

private:
    QImage m_image;
    Filter m_filter = Filter::linear;
    Filter m_minFilter = Filter::linear;
};
