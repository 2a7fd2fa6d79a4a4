/*
 * Turns hourly forecast data into chart coordinates, a painter path, short texts and bar sizes,
 * keeping nothing between calls. The points computed from the hours are the input of the smoothing
 * step, which yields either an open line or a closed area from the same list. The outlook pill
 * borrows the long hour label when it has to name a time.
 */
#include "Features/Everyday/HourlyChart.h"

#include "Features/Everyday/DatePatterns.h"

#include <algorithm>

QList<QPointF> HourlyChart::points(const QList<HourlyForecast::Hour>& hours, const Geometry& geometry)
{
    QList<QPointF> result;
    if (hours.isEmpty())
        return result;
    double lo = hours.first().temperatureC;
    double hi = lo;
    for (const HourlyForecast::Hour& hour : hours) {
        lo = std::min(lo, hour.temperatureC);
        hi = std::max(hi, hour.temperatureC);
    }
    double span = hi - lo;
    if (span <= 4)
        span = 4;
    // Centres the span on the middle of the data, so a widened span leaves equal room above and
    // below. With the default geometry, 10 and 12 degrees give span 4 and base 9, hence y = 48 and
    // y = 28; a flat series lands at y = 38.
    const double base = (lo + hi) / 2 - span / 2;
    for (qsizetype i = 0; i < hours.size(); ++i) {
        const double x = geometry.columnWidth * (double(i) + 0.5);
        const double y = geometry.labelRoom + geometry.curveHeight * (1 - (hours.at(i).temperatureC - base) / span);
        result.append(QPointF(x, y));
    }
    return result;
}

QPainterPath HourlyChart::smooth(const QList<QPointF>& points, std::optional<double> baseline)
{
    QPainterPath path;
    if (points.isEmpty())
        return path;
    if (baseline) {
        path.moveTo(points.first().x(), *baseline);
        path.lineTo(points.first());
    } else {
        path.moveTo(points.first());
    }
    // Each control point keeps the height of its own end, which makes the curve level there and
    // stops it overshooting the two values. Both halves have the same slope at the midpoint m, so
    // they join without a kink. A single point adds no segment.
    for (qsizetype i = 0; i + 1 < points.size(); ++i) {
        const QPointF p = points.at(i);
        const QPointF q = points.at(i + 1);
        const QPointF m = (p + q) / 2;
        path.quadTo(QPointF((p.x() + m.x()) / 2, p.y()), m);
        path.quadTo(QPointF((q.x() + m.x()) / 2, q.y()), q);
    }
    if (baseline) {
        path.lineTo(points.last().x(), *baseline);
        path.closeSubpath();
    }
    return path;
}

QString HourlyChart::hourLabel(const QDateTime& time, bool longForm, bool use24h)
{
    QString pattern;
    if (use24h)
        pattern = longForm ? QStringLiteral("HH:mm") : QStringLiteral("HH");
    else
        pattern = longForm ? QStringLiteral("h a") : QStringLiteral("ha");
    return DatePatterns::format(time, pattern);
}

std::optional<HourlyChart::Pill> HourlyChart::pill(const HourlyForecast::Note& note, bool use24h)
{
    const QString what = note.snow ? QStringLiteral("Snow") : QStringLiteral("Rain");
    switch (note.kind) {
    case HourlyForecast::Note::Kind::now:
        return Pill {note.snow ? QStringLiteral("cloud.snow.fill") : QStringLiteral("cloud.rain.fill"),
            note.snow ? QStringLiteral("Snowing now") : QStringLiteral("Raining now")};
    case HourlyForecast::Note::Kind::startsIn:
        return Pill {note.snow ? QStringLiteral("cloud.snow.fill") : QStringLiteral("cloud.rain.fill"),
            what + QStringLiteral(" in ") + QString::number(note.minutes) + QStringLiteral(" min")};
    // Only this outlook uses the outline symbol and depends on the clock setting; the two nearer
    // ones use the filled symbol.
    case HourlyForecast::Note::Kind::later:
        return Pill {note.snow ? QStringLiteral("cloud.snow") : QStringLiteral("cloud.rain"),
            what + QStringLiteral(" likely around ") + hourLabel(note.at, true, use24h)};
    case HourlyForecast::Note::Kind::none:
        break;
    }
    return std::nullopt;
}

double HourlyChart::barHeight(int chance)
{
    // A chance of 50 gives 7 and 100 gives 14; up to 21 the result would fall below 3, so the
    // minimum applies and even a zero chance leaves a stub.
    return std::max(double(chance) * 14.0 / 100.0, 3.0);
}

bool HourlyChart::isWetHour(const HourlyForecast::Hour& hour)
{
    // Both conditions must hold: a wet code with a chance of 39 is not wet, with 40 it is.
    return HourlyForecast::isWetCode(hour.code) && hour.precipitationChance > 39;
}

QString HourlyChart::chanceText(int chance)
{
    return chance >= 20 ? QString::number(chance) + u'%' : QStringLiteral(" ");
}
