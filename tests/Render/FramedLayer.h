#pragma once

#include <QPointF>
#include <QRectF>
#include <memory>

// A layer of type T anchored at its top-left corner and placed at frame,
// so a test reads positions as it writes them.
template <typename T> std::shared_ptr<T> framed(const QRectF& frame)
{
    auto layer = std::make_shared<T>();
    layer->setAnchorPoint(QPointF(0, 0));
    layer->setFrame(frame);
    return layer;
}
