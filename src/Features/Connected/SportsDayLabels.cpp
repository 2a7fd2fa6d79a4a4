/*
 * Picks a day text by counting calendar days in local time, not hours: at 23:30, a game at 00:30
 * is already "Tomorrow".
 */
#include "Features/Connected/SportsDayLabels.h"

QString SportsDayLabels::kickoff(
    const QDateTime& date, const QDateTime& now, bool use24HourClock, const QLocale& locale)
{
    const QDateTime local = date.toLocalTime();
    const QDate today = now.toLocalTime().date();
    const QString time
        = locale.toString(local.time(), use24HourClock ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
    const qint64 days = today.daysTo(local.date());
    if (days == 0)
        return QStringLiteral("Today ") + time;
    if (days == 1)
        return QStringLiteral("Tomorrow ") + time;
    // Weekday names serve up to six days ahead; on the seventh the name would be today's again, so
    // the date takes over.
    const QString day = locale.toString(local.date(), days <= 6 ? QStringLiteral("ddd") : QStringLiteral("MMM d,"));
    return day + QLatin1Char(' ') + time;
}

QString SportsDayLabels::playedOn(const QDateTime& date, const QDateTime& now, const QLocale& locale)
{
    const QDate played = date.toLocalTime().date();
    // Counts from the game to now, the reverse of kickoff(), so past days are positive.
    const qint64 days = played.daysTo(now.toLocalTime().date());
    if (days == 0)
        return QStringLiteral("Today");
    if (days == 1)
        return QStringLiteral("Yesterday");
    return locale.toString(played, days <= 6 ? QStringLiteral("dddd") : QStringLiteral("MMM d"));
}
