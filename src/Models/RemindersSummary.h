#pragma once

#include <QDateTime>
#include <QStringList>
#include <optional>

// Open reminders as of the last sample; the default value is the empty summary
// shown before reminders were ever read.
struct RemindersSummary {
    qint64 dueToday = 0; // incomplete, due at or after the start of today
    qint64 overdue = 0; // incomplete, due before the start of today
    QStringList topTitles; // the first three in due-date order
    std::optional<QDateTime> updated;

    bool operator==(const RemindersSummary&) const = default;
};
