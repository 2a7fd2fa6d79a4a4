#pragma once

#include <QDateTime>
#include <QMetaType>
#include <QString>
#include <optional>

// One timed calendar event of today, as the agenda shows it.
struct AgendaEvent {
    // The event's identifier followed by its start in seconds since 1970, so
    // the occurrences of a repeating event (which share the identifier) stay apart.
    QString id;
    QDateTime start;
    QDateTime end;
    std::optional<QString> title; // absent when titles are off or the event has none
    std::optional<QString> colorHex; // "#RRGGBB", the calendar's colour

    bool operator==(const AgendaEvent&) const = default;
};

Q_DECLARE_METATYPE(AgendaEvent)
