#pragma once

#include "Features/Everyday/AgendaEvent.h"
#include "Platform/CalendarOccurrence.h"

#include <QList>
#include <QTimeZone>
#include <optional>
#include <utility>

// Turns the calendar occurrences of today into what the agenda shows: the
// timed events that have not ended, in start order; one entry per all-day
// event; and whether today had any timed event at all.
namespace AgendaLoader {

struct Result {
    QList<AgendaEvent> events;
    QList<std::optional<QString>> allDay;
    bool hadAny = false;

    bool operator==(const Result&) const = default;
};

// The calendar day that contains now in zone: its start and the start of
// the next day (a day of 23 or 25 hours across a daylight-saving change).
std::pair<QDateTime, QDateTime> dayRange(const QDateTime& now, const QTimeZone& zone = QTimeZone::systemTimeZone());

// fetched: the occurrences overlapping today's range, in the order the
// calendars gave them (events that share a start keep that order).
Result load(const QList<CalendarOccurrence>& fetched, bool includeTitles, const QDateTime& now);

// The identifier of one occurrence: uid (or a fresh UUID when it has none)
// followed by the start's seconds since 1970 in shortest decimal form
// ("1767258000.0").
QString eventId(const QString& uid, const QDateTime& start);

} // namespace AgendaLoader
