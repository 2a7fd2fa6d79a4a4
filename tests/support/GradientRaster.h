#pragma once

#include "Render/BakedRaster.h"

#include <QLinearGradient>
#include <QPainter>
#include <memory>

// A vertical gradient from clear to opaque and back, its sides and top at
// fractions of a pixel (antialiased columns and rows): every row is uniform
// but for its edge columns, so it can be kept narrow.
inline std::shared_ptr<BakedRaster> verticalGradientRaster()
{
    const QRectF frame(3.4, 2.6, 141.3, 90.5);
    return BakedRaster::bake(frame, QTransform(), QRect(-1000, -1000, 4000, 4000), [frame](QPainter& painter) {
        QLinearGradient gradient(frame.topLeft(), frame.bottomLeft());
        gradient.setColorAt(0, QColor(250, 200, 120, 0));
        gradient.setColorAt(0.3, QColor(250, 200, 120, 255));
        gradient.setColorAt(0.8, QColor(30, 40, 110, 255));
        gradient.setColorAt(1, QColor(30, 40, 110, 90));
        painter.fillRect(frame, gradient);
    });
}
