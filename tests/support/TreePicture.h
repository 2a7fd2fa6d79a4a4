#pragma once

#include "Render/Layer.h"
#include "Render/LayerRenderer.h"

#include <QImage>
#include <QPainter>
#include <memory>

// A layer tree as drawn at scene time t, at scale 1, over a transparent
// picture; without caching, the plain way: every layer at its own backing.
inline QImage treePicture(const std::shared_ptr<Layer>& root, QSize size, double t, bool caching = true)
{
    LayerRenderer renderer(root);
    renderer.setCachingEnabled(caching);
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(painter, t);
    return image;
}
