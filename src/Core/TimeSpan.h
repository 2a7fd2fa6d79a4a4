#pragma once

#include <QDateTime>

// Spans between two moments, counted in seconds with the milliseconds kept,
// the way rates and countdowns use them.
namespace TimeSpan {

// Positive when `to` is later. Moments compare as instants, so two dates in
// different zones (or either side of a clock change) give the real span; an
// invalid date gives 0, as QDateTime::msecsTo does.
inline double seconds(const QDateTime& from, const QDateTime& to)
{
    return double(from.msecsTo(to)) / 1000.0;
}

} // namespace TimeSpan
