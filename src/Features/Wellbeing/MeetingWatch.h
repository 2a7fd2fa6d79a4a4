#pragma once

#include "Platform/CalendarOccurrence.h"

#include <QDateTime>
#include <QList>
#include <QObject>

class CalendarSource;

// Whether the user is in a meeting now, from the calendars the user added:
// a timed event that is not marked free and spans the moment. The events of
// the six hours before and the hour after are read again at most once a
// minute, off the main thread; the answer comes from the last read.
class MeetingWatch : public QObject
{
    Q_OBJECT
public:
    explicit MeetingWatch(CalendarSource& source, QObject* parent = nullptr);

    // Starts a read when the last one is a minute old or older.
    void refresh(const QDateTime& now);
    bool busy(const QDateTime& now) const { return busyAt(m_events, now); }

    static bool busyAt(const QList<CalendarOccurrence>& events, const QDateTime& now);

private:
    CalendarSource& m_source;
    QList<CalendarOccurrence> m_events;
    QDateTime m_asked;
};
