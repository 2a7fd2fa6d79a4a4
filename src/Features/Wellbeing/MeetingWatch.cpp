/*
 * Answers whether a moment is busy from the events of the last calendar read; refresh() requests a
 * new list, and the old one serves until the callback replaces it.
 */
#include "Features/Wellbeing/MeetingWatch.h"

#include "Platform/CalendarFetch.h"
#include "Platform/CalendarSource.h"

#include <algorithm>

MeetingWatch::MeetingWatch(CalendarSource& source, QObject* parent)
    : QObject(parent)
    , m_source(source)
{
}

void MeetingWatch::refresh(const QDateTime& now)
{
    // A clock set back gives a negative difference and reads again.
    if (m_asked.isValid() && m_asked.secsTo(now) >= 0 && m_asked.secsTo(now) < 60)
        return;
    m_asked = now;
    const auto [start, end] = window(now);
    m_source.fetchEvents(start, end, this, [this](const CalendarFetch& fetch) { m_events = fetch.events; });
}

std::pair<QDateTime, QDateTime> MeetingWatch::window(const QDateTime& now)
{
    // Calendar arithmetic, as the agenda asks: a day with a clock change is
    // 23 or 25 hours long.
    const QTimeZone zone = now.timeZone();
    // At 03:00 this is yesterday; at 23:30 the next line gives tomorrow.
    const QDate first = now.addSecs(-6 * 3600).toTimeZone(zone).date();
    const QDate last = now.addSecs(3600).toTimeZone(zone).date();
    return {first.startOfDay(zone), last.addDays(1).startOfDay(zone)};
}

bool MeetingWatch::busyAt(const QList<CalendarOccurrence>& events, const QDateTime& now)
{
    // The end is exclusive: 10:00 to 11:00 is busy at 10:00 but not at 11:00.
    return std::any_of(events.begin(), events.end(), [&now](const CalendarOccurrence& event) {
        return !event.allDay && !event.transparent && event.start <= now && event.end > now;
    });
}
