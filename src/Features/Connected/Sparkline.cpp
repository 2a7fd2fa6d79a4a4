/*
 * Turns a list of closes into points inside a rectangle and paints them. Input passes through one
 * filter, then one scale, then yOf(); curve() and paint() both take this path, so the line, the
 * dashed baseline and the dot share the same heights. The painter's state is saved and restored
 * around the drawing.
 */
#include "Features/Connected/Sparkline.h"

#include "Features/Connected/StockFormatting.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {

// The values to draw, at least two, with the lowest value and the range above it. scaleOf() keeps
// span above zero because yOf() divides by it.
struct Scale {
    QList<double> series;
    double lo = 0;
    double span = 1;
};

// The values drawn. Values no market quotes would stretch the scale past
// what a double holds and put the curve outside its frame: they are left
// out.
struct Values {
    QList<double> points;
    std::optional<double> baseline;
};

Values usableValues(const QList<double>& points, std::optional<double> baseline)
{
    Values values;
    for (double point : points) {
        if (StockFormatting::isUsable(point))
            values.points.append(point);
    }
    if (baseline && StockFormatting::isUsable(*baseline))
        values.baseline = baseline;
    return values;
}

Scale scaleOf(const Values& values)
{
    const std::optional<double> baseline = values.baseline;
    Scale scale;
    // A single close is dropped here and does not affect the scale. With no baseline either, the
    // series is two zeros, so there is still a line to draw.
    scale.series
        = values.points.size() >= 2 ? values.points : QList<double> {baseline.value_or(0), baseline.value_or(0)};
    // The baseline counts towards the range, so its dashed line stays in the frame even when all
    // closes lie on one side of it.
    QList<double> all = scale.series;
    if (baseline)
        all.append(*baseline);
    const auto [lo, hi] = std::minmax_element(all.begin(), all.end());
    scale.lo = *lo;
    // Keeps tiny moves from filling the whole height. With a high of 200 the span is at least 0.1,
    // so a move of 0.01 takes up a tenth of the height. The fixed 0.0001 covers values at or near
    // zero.
    const double minimumSpan = std::max(std::abs(*hi) * 0.0005, 0.0001);
    scale.span = std::max(*hi - *lo, minimumSpan);
    return scale;
}

double yOf(double value, const Scale& scale, const QRectF& rect)
{
    // Leaves a margin of 2 at top and bottom, and flips the axis because y grows downwards. In a
    // rectangle 24 high from 0, the lowest value lands at 22 and the highest at 2.
    return rect.top() + 2 + (rect.height() - 4) * (1 - (value - scale.lo) / scale.span);
}

} // namespace

QList<QPointF> Sparkline::curve(const QList<double>& points, std::optional<double> baseline, const QRectF& rect)
{
    const Scale scale = scaleOf(usableValues(points, baseline));
    const qsizetype n = scale.series.size();
    QList<QPointF> list;
    for (qsizetype i = 0; i < n; ++i) {
        const double x = rect.left() + rect.width() * double(i) / double(std::max<qsizetype>(n - 1, 1));
        list.append(QPointF(x, yOf(scale.series.at(i), scale, rect)));
    }
    return list;
}

void Sparkline::paint(QPainter& painter, const QRectF& rect, const QList<double>& points,
    std::optional<double> baseline, const QColor& colour, const Palette& palette)
{
    const Values values = usableValues(points, baseline);
    const Scale scale = scaleOf(values);
    const QList<QPointF> line = curve(points, baseline, rect);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    if (values.baseline) {
        QColor dash = palette.text;
        dash.setAlphaF(dash.alphaF() * 0.18f);
        QPen pen(dash, 0.8, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
        // Qt measures dashes in pen widths, so dividing by the width gives dashes of 1.5 and gaps
        // of 2.5.
        pen.setDashPattern({1.5 / 0.8, 2.5 / 0.8});
        painter.setPen(pen);
        const double y = yOf(*values.baseline, scale, rect);
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
    }

    QPainterPath path;
    path.moveTo(line.first());
    for (qsizetype i = 1; i < line.size(); ++i)
        path.lineTo(line.at(i));
    QPainterPath area = path;
    area.lineTo(QPointF(line.last().x(), rect.bottom()));
    area.lineTo(QPointF(rect.left(), rect.bottom()));
    area.closeSubpath();
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    QColor top = colour;
    top.setAlphaF(0.22f);
    QColor bottom = colour;
    bottom.setAlphaF(0);
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    painter.fillPath(area, fill);

    painter.setPen(QPen(colour, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);

    // A flat line drawn for want of closes has no last close to mark.
    if (values.points.size() > 1) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(line.last(), 1.75, 1.75);
    }
    painter.restore();
}
