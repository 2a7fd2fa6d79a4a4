#pragma once

#include <QDateTime>
#include <QString>

// An open to-do (VTODO) with a due date.
struct CalendarTodo {
    QString uid;
    QString title; // empty when the to-do has none
    QDateTime due; // a DATE due date is the start of that day

    bool operator==(const CalendarTodo&) const = default;
};
