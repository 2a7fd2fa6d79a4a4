#pragma once

#include "Models/RemindersSummary.h"
#include "Platform/CalendarTodo.h"

#include <QList>
#include <QObject>
#include <functional>

class CalendarPermissionBackend;
class CalendarSource;
class Clock;

// Open to-dos due by the end of today, condensed: due today, overdue, and the
// titles of the first three. Keeps nothing between samples.
class RemindersMonitor
{
public:
    RemindersMonitor(CalendarSource& source, CalendarPermissionBackend& permission, Clock& clock);

    // Re-checks access; completion (optional) gets the answer later on the main thread.
    void requestAccess(std::function<void(bool granted)> completion);

    // With access, reads the to-dos in the background and later calls
    // completion once on the main thread, unless context is gone or a later
    // sample's summary was delivered first. Without access it does nothing.
    void sample(QObject* context, std::function<void(const RemindersSummary&)> completion);

    // To-dos due before endOfToday, by due date (stable); those before
    // startOfToday are overdue, the rest due today.
    static RemindersSummary summarize(const QList<CalendarTodo>& todos, const QDateTime& startOfToday,
        const QDateTime& endOfToday, const QDateTime& now);

private:
    CalendarSource& m_source;
    CalendarPermissionBackend& m_permission;
    Clock& m_clock;
};
