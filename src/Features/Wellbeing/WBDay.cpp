/*
 * Derives day keys and clock values from a moment, converting to local time first so that midnight
 * means the user's midnight.
 */
#include "Features/Wellbeing/WBDay.h"

#include <QLocale>

QString WBDay::key(const QDateTime& date)
{
    return date.toLocalTime().date().toString(QStringLiteral("yyyy-MM-dd"));
}

QString WBDay::key(int daysAgo, const QDateTime& from)
{
    return from.toLocalTime().date().addDays(-daysAgo).toString(QStringLiteral("yyyy-MM-dd"));
}

QString WBDay::clockString(const QDateTime& date, bool use24HourClock)
{
    const QTime time = date.toLocalTime().time();
    // Uses the application's default locale.
    return QLocale().toString(time, use24HourClock ? QStringLiteral("HH:mm") : QStringLiteral("h:mm AP"));
}

int WBDay::minutesOfDay(const QDateTime& date)
{
    const QTime time = date.toLocalTime().time();
    // For example, 13:05 gives 13 * 60 + 5 = 785.
    return time.hour() * 60 + time.minute();
}
