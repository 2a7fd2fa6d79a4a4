#pragma once

#include "Platform/CalendarOccurrence.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <utility>

class CalendarSource;

// Whether the user is in a meeting now, from the calendars the user added:
// a timed event that is not marked free and spans the moment. The events of
// the six hours before and the hour after are read again at most once a
// minute, off the main thread; the answer comes from the last read.
//
// They are asked for as whole days (window()), so from 06:00 to 23:00 the
// request is the agenda's own day and the calendar source answers it from
// what it keeps; a window sliding with the minute would be a new request,
// and a read of every calendar, each time.
class MeetingWatch : public QObject
{
    Q_OBJECT
public:
    explicit MeetingWatch(CalendarSource& source, QObject* parent = nullptr);

    // Starts a read when the last one is a minute old or older.
    void refresh(const QDateTime& now);
    bool busy(const QDateTime& now) const { return busyAt(m_events, now); }

    static bool busyAt(const QList<CalendarOccurrence>& events, const QDateTime& now);
    // The whole days, in now's time zone, that cover the six hours before
    // now and the hour after.
    static std::pair<QDateTime, QDateTime> window(const QDateTime& now);

private:
    CalendarSource& m_source;
    QList<CalendarOccurrence> m_events;
    QDateTime m_asked;
};
