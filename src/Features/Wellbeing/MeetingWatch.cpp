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
    if (m_asked.isValid() && m_asked.secsTo(now) >= 0 && m_asked.secsTo(now) < 60)
        return;
    m_asked = now;
    m_source.fetchEvents(
        now.addSecs(-21600), now.addSecs(3600), this, [this](const CalendarFetch& fetch) { m_events = fetch.events; });
}

bool MeetingWatch::busyAt(const QList<CalendarOccurrence>& events, const QDateTime& now)
{
    return std::any_of(events.begin(), events.end(), [&now](const CalendarOccurrence& event) {
        return !event.allDay && !event.transparent && event.start <= now && event.end > now;
    });
}
