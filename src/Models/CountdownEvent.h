#pragma once

#include "Models/CountdownRecurrence.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QUuid>
#include <optional>

// One of the user's event countdowns.
struct CountdownEvent {
    QUuid id;
    QString title;
    QDateTime date;
    CountdownRecurrence recurrence = CountdownRecurrence::none;

    // The occurrence the countdown counts towards: date itself without
    // recurrence; otherwise date moved on by whole steps (a week, a month or
    // a year, in local calendar terms) until it is no earlier than the local
    // midnight that starts now's day, so an occurrence earlier today still
    // counts as today's. Each step is added to the previous candidate, so a
    // day of the month that a short month clamps stays clamped (31 January
    // steps to 28 February, then 28 March). At most 1000 steps are taken;
    // the result may then still lie in the past.
    QDateTime effectiveDate(const QDateTime& now) const;

    // The stored form: {"id": upper-case UUID, "title", "date": seconds since
    // 2001-01-01 UTC, "recurrence": raw value}. Empty when the date is
    // invalid, since no number stands for it.
    std::optional<QJsonObject> toJson() const;
    // Reads one stored element. A missing (or null) "id" gets a fresh random
    // one and a missing (or null) "recurrence" means none; a missing or
    // mistyped title or date, an id that is no UUID or a recurrence that is
    // no raw value make the element unreadable.
    static std::optional<CountdownEvent> fromJson(const QJsonValue& json);

    friend bool operator==(const CountdownEvent& a, const CountdownEvent& b)
    {
        return a.id == b.id && a.title == b.title && a.date == b.date && a.recurrence == b.recurrence;
    }
    friend bool operator!=(const CountdownEvent& a, const CountdownEvent& b) { return !(a == b); }
};

inline size_t qHash(const CountdownEvent& event, size_t seed = 0) noexcept
{
    return qHashMulti(seed, event.id, event.title, event.date, event.recurrence);
}
