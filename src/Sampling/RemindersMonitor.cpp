/*
 * Condenses calendar to-dos into counts of overdue and due-today items plus a few titles. Sampling
 * reads the clock once for the day's bounds, starts a fetch, and runs the pure summarizing step on
 * what comes back. Source, permission backend and clock are held by reference, so they must
 * outlive the monitor.
 */
#include "Sampling/RemindersMonitor.h"

#include "Platform/CalendarPermissionBackend.h"
#include "Platform/CalendarSource.h"
#include "Platform/Clock.h"

#include <algorithm>

RemindersMonitor::RemindersMonitor(CalendarSource& source, CalendarPermissionBackend& permission, Clock& clock)
    : m_source(source)
    , m_permission(permission)
    , m_clock(clock)
{
}

void RemindersMonitor::requestAccess(std::function<void(bool granted)> completion)
{
    m_permission.requestAccess(
        CalendarPermissionBackend::Entity::reminders, [completion = std::move(completion)](bool granted) {
            if (completion)
                completion(granted);
        });
}

RemindersSummary RemindersMonitor::summarize(
    const QList<CalendarTodo>& todos, const QDateTime& startOfToday, const QDateTime& endOfToday, const QDateTime& now)
{
    QList<CalendarTodo> due;
    for (const CalendarTodo& todo : todos) {
        // The upper bound is exclusive: a to-do due exactly at the next midnight belongs to
        // tomorrow.
        if (todo.due < endOfToday)
            due.append(todo);
    }
    std::stable_sort(
        due.begin(), due.end(), [](const CalendarTodo& a, const CalendarTodo& b) { return a.due < b.due; });
    RemindersSummary summary;
    for (const CalendarTodo& todo : due) {
        if (todo.due < startOfToday)
            ++summary.overdue;
        else
            ++summary.dueToday;
    }
    // The first three, less those without a title.
    for (int i = 0; i < std::min<int>(3, due.size()); ++i) {
        // A skipped title is not replaced: if the second of four is untitled, the result is titles
        // one and three.
        if (!due[i].title.isEmpty())
            summary.topTitles.append(due[i].title);
    }
    summary.updated = now;
    return summary;
}

void RemindersMonitor::sample(QObject* context, std::function<void(const RemindersSummary&)> completion)
{
    if (m_permission.status(CalendarPermissionBackend::Entity::reminders) != AuthorizationStatus::granted)
        return;
    const QDateTime now = m_clock.now();
    const QDateTime start = now.date().startOfDay(now.timeZone());
    const QDateTime end = now.date().addDays(1).startOfDay(now.timeZone());
    // The callback captures the clock instead of this, and reads it again so that updated tells
    // when the answer arrived.
    Clock* clock = &m_clock;
    m_source.fetchTodos(now.timeZone(), context, [start, end, clock, completion](const CalendarFetch& fetch) {
        if (completion)
            completion(summarize(fetch.todos, start, end, clock->now()));
    });
}
