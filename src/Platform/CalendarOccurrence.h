#pragma once

#include <QDateTime>
#include <QString>

// One occurrence of a calendar event inside a queried window.
struct CalendarOccurrence {
    QString uid;
    QString title; // empty when the event has none
    QDateTime start;
    QDateTime end; // equal to start for an event without duration
    bool allDay = false; // a DATE event: start and end are midnights
    bool transparent = false; // TRANSP:TRANSPARENT, shown as free time
    // The calendar's colour as "#RRGGBB" (its COLOR or X-APPLE-CALENDAR-COLOR,
    // else the collection's vdir "color" file); empty when it has none.
    QString calendarColor;

    bool operator==(const CalendarOccurrence&) const = default;
};
