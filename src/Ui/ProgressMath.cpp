/*
 * Measures how much of the current year or month has passed and turns fractions into percent text.
 * Both measures find the start of this period and of the next, then divide elapsed milliseconds by
 * the period's length.
 */
#include "Ui/ProgressMath.h"

#include <QTimeZone>
#include <algorithm>
#include <cmath>

namespace {

QDateTime startOf(const QDate& date, const QDateTime& like)
{
    // Midnight can be skipped by a daylight-saving change; startOfDay takes
    // the first moment that exists.
    switch (like.timeSpec()) {
    case Qt::TimeZone:
        return date.startOfDay(like.timeZone());
    case Qt::OffsetFromUTC:
        return date.startOfDay(Qt::OffsetFromUTC, like.offsetFromUtc());
    default:
        return date.startOfDay(like.timeSpec());
    }
}

double fractionBetween(const QDateTime& now, const QDateTime& start, const QDateTime& end)
{
    // A period without a positive length gives 0, which also avoids dividing by zero.
    const qint64 total = start.msecsTo(end);
    if (!now.isValid() || total <= 0)
        return 0.0;
    return double(start.msecsTo(now)) / double(total);
}

} // namespace

QString ProgressMath::yearLabel(const QDateTime& now)
{
    return QString::number(now.date().year());
}

double ProgressMath::yearFraction(const QDateTime& now)
{
    const QDate first(now.date().year(), 1, 1);
    return fractionBetween(now, startOf(first, now), startOf(first.addYears(1), now));
}

double ProgressMath::monthFraction(const QDateTime& now)
{
    const QDate first(now.date().year(), now.date().month(), 1);
    // Counting from the first of the month lets December roll over into January of the next year.
    return fractionBetween(now, startOf(first, now), startOf(first.addMonths(1), now));
}

QString ProgressMath::monthName(const QDateTime& now, const QLocale& locale)
{
    return locale.monthName(now.date().month(), QLocale::LongFormat);
}

double ProgressMath::drawableFraction(double fraction)
{
    // The finite check comes first because clamp would pass NaN through; infinity therefore gives
    // 0 too, not 1.
    return std::isfinite(fraction) ? std::clamp(fraction, 0.0, 1.0) : 0.0;
}

QString ProgressMath::percentText(double fraction)
{
    // Truncation keeps 0.999 at 99%, so 100% appears only once the period is complete.
    const int percent = int(std::trunc(drawableFraction(fraction) * 100.0));
    return QString::number(percent) + QLatin1Char('%');
}
