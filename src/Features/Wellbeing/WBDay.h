#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>

// Day keys and clock texts that every wellbeing record agrees on. A day key
// is "yyyy-MM-dd" of the local calendar day; keys of this fixed width sort
// as text exactly as their days do, so pruning is a string comparison.
namespace WBDay {

QString key(const QDateTime& date);
// The key of the calendar day `days` before the day of `from` (calendar
// days, so a daylight-saving day counts as one).
QString key(int daysAgo, const QDateTime& from);
// "HH:mm" with the 24-hour clock, else "h:mm AP" in the given locale's words.
QString clockString(const QDateTime& date, bool use24HourClock);
// Local minutes after midnight, 0...1439.
int minutesOfDay(const QDateTime& date);

// The map without entries older than keepDays before now's day; the cut-off
// day itself stays.
template <typename T> QMap<QString, T> prune(const QMap<QString, T>& map, int keepDays, const QDateTime& now)
{
    const QString cutOff = key(keepDays, now);
    QMap<QString, T> kept;
    for (auto it = map.lowerBound(cutOff); it != map.end(); ++it)
        kept.insert(it.key(), it.value());
    return kept;
}

} // namespace WBDay
