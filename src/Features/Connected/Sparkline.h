#pragma once

#include "Ui/Palette.h"

#include <QColor>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <optional>

class QPainter;

// The day's curve of a quote: the closes as a line with a soft fill below,
// the previous close as a dashed line in the same scale, and a dot on the
// last close. Fewer than two closes draw a flat line at the baseline;
// values no market quotes (StockFormatting::isUsable) are left out.
class Sparkline
{
public:
    // The points of the curve inside `rect`, oldest first.
    static QList<QPointF> curve(const QList<double>& points, std::optional<double> baseline, const QRectF& rect);
    static void paint(QPainter& painter, const QRectF& rect, const QList<double>& points,
        std::optional<double> baseline, const QColor& colour, const Palette& palette);
};
