#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>

// The day texts of the sports widget, in the local time zone: when a
// coming game starts ("Today 7:30 PM", "Sat 3:00 PM", "Mar 14, 8:00 PM")
// and when a finished one was played ("Yesterday", "Sunday", "Mar 2").
class SportsDayLabels
{
public:
    static QString kickoff(
        const QDateTime& date, const QDateTime& now, bool use24HourClock, const QLocale& locale = QLocale());
    static QString playedOn(const QDateTime& date, const QDateTime& now, const QLocale& locale = QLocale());
};
