/*
 * Reduces raw calendar occurrences to the plain values the agenda keeps, holding no state of its
 * own, so the caller supplies the time. load gathers the timed entries and sorts them by start,
 * walks the input again for the all-day ones, and then copies the timed ones that are still
 * running or to come, each with an id from eventId.
 */
#include "Features/Everyday/AgendaLoader.h"

#include "Core/DateCoding.h"

#include <QUuid>
#include <algorithm>
#include <charconv>

std::pair<QDateTime, QDateTime> AgendaLoader::dayRange(const QDateTime& now, const QTimeZone& zone)
{
    // An invalid zone falls back to the system's in both lines, so the date and its bounds are
    // computed in the same zone.
    const QDate day = (zone.isValid() ? now.toTimeZone(zone) : now.toLocalTime()).date();
    const QTimeZone z = zone.isValid() ? zone : QTimeZone::systemTimeZone();
    return {day.startOfDay(z), day.addDays(1).startOfDay(z)};
}

QString AgendaLoader::eventId(const QString& uid, const QDateTime& start)
{
    // Without a uid the id is random, so it differs from one load to the next.
    const QString base = uid.isEmpty() ? DateCoding::uuidString(QUuid::createUuid()) : uid;
    const double seconds = double(start.toMSecsSinceEpoch()) / 1000.0;
    char buffer[64];
    const auto [end, error] = std::to_chars(buffer, buffer + sizeof(buffer), seconds);
    // The shortest form keeps a fraction if there is one: 1767258000.5 stays as it is, while a
    // bare 1767258000 gets its ".0" below.
    QString number = error == std::errc() ? QString::fromLatin1(buffer, int(end - buffer)) : QString::number(seconds);
    // Whole seconds are written with a point and a zero, as a double prints.
    if (!number.contains(u'.') && !number.contains(u'e') && !number.contains(u'n') && !number.contains(u'i'))
        number += QStringLiteral(".0");
    return base + number;
}

AgendaLoader::Result AgendaLoader::load(
    const QList<CalendarOccurrence>& fetched, bool includeTitles, const QDateTime& now)
{
    Result result;
    QList<const CalendarOccurrence*> timed;
    for (const CalendarOccurrence& occurrence : fetched) {
        if (!occurrence.allDay && occurrence.start.isValid() && occurrence.end.isValid())
            timed.append(&occurrence);
    }
    // Only pointers into fetched are sorted, so it must stay unchanged until the last loop is
    // done.
    std::stable_sort(timed.begin(), timed.end(),
        [](const CalendarOccurrence* a, const CalendarOccurrence* b) { return a->start < b->start; });
    for (const CalendarOccurrence& occurrence : fetched) {
        if (!occurrence.allDay)
            continue;
        // A hidden or empty title still adds an entry, because the length of the list is the
        // number of all-day events.
        result.allDay.append(
            includeTitles && !occurrence.title.isEmpty() ? std::optional<QString>(occurrence.title) : std::nullopt);
    }
    // Taken before ended events are dropped, so a day whose events are over differs from one that
    // had none.
    result.hadAny = !timed.isEmpty();
    for (const CalendarOccurrence* occurrence : std::as_const(timed)) {
        // An event that ends exactly now is over.
        if (!(occurrence->end > now))
            continue;
        AgendaEvent event;
        event.id = eventId(occurrence->uid, occurrence->start);
        event.start = occurrence->start;
        event.end = occurrence->end;
        if (includeTitles && !occurrence->title.isEmpty())
            event.title = occurrence->title;
        if (!occurrence->calendarColor.isEmpty())
            event.colorHex = occurrence->calendarColor;
        result.events.append(event);
    }
    return result;
}
