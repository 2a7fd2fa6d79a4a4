#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct CalendarSummary {
    std::optional<QDateTime> nextEventStart;
    std::optional<QString> nextEventTitle;
    qint64 eventsToday = 0;
    std::optional<qint64> minutesUntilNext;
};
