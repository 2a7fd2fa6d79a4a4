#pragma once

#include "Models/HourlyForecast.h"

#include <QList>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <optional>

// The arithmetic and texts of the hourly forecast widget: where each hour's
// temperature sits on the curve, the smoothed curve itself, the hour labels,
// the outlook pill and the precipitation bars.
namespace HourlyChart {

struct Geometry {
    double columnWidth = 31;
    double curveHeight = 40;
    double labelRoom = 18;
    double areaHeight() const { return labelRoom + curveHeight + 6; }
};

// One point per hour: x in the middle of its column, y by temperature over a
// span of at least 4 degrees, so a flat series sits in the middle.
QList<QPointF> points(const QList<HourlyForecast::Hour>& hours, const Geometry& geometry);
// Two quadratic segments between neighbours, level at every point; closed
// down to baseline when one is given.
QPainterPath smooth(const QList<QPointF>& points, std::optional<double> baseline);

// "3PM" / "15" (short), "3 PM" / "15:00" (long), in the local zone.
QString hourLabel(const QDateTime& time, bool longForm, bool use24h);

struct Pill {
    QString symbol;
    QString text;
    bool operator==(const Pill&) const = default;
};
// The outlook pill for a note; nothing for none.
std::optional<Pill> pill(const HourlyForecast::Note& note, bool use24h);

// The precipitation bar's height (3 to 14 points) and whether it is coloured.
double barHeight(int chance);
bool isWetHour(const HourlyForecast::Hour& hour); // rain-blue symbol
QString chanceText(int chance); // "40%", or a single space below 20

} // namespace HourlyChart
