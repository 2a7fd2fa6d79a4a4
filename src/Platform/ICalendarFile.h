#pragma once

#include "Platform/CalendarOccurrence.h"
#include "Platform/CalendarTodo.h"

#include <QByteArray>
#include <QList>
#include <QTimeZone>
#include <memory>
#include <mutex>

// One parsed iCalendar file (libical underneath). Knows how to expand its
// events into the occurrences of a time window (RRULE, RDATE, EXDATE,
// RECURRENCE-ID overrides, VTIMEZONE or IANA time zones, DATE values,
// STATUS:CANCELLED) and lists its open to-dos.
//
// libical keeps global state (its time zone cache), so every method,
// construction included, must run under lock() when threads are involved.
class ICalendarFile
{
public:
    // Longest content line (after unfolding) that is parsed; a longer one is
    // dropped with its continuation lines. Real lines are far shorter, and
    // libical's cost grows faster than the length of a line.
    static constexpr int defaultMaxLineBytes = 64 * 1024;
    // Most occurrences one read hands back, over all series of the file.
    static constexpr int defaultMaxOccurrences = 200000;

    explicit ICalendarFile(const QByteArray& text, int maxLineBytes = defaultMaxLineBytes);
    ~ICalendarFile();
    ICalendarFile(const ICalendarFile&) = delete;
    ICalendarFile& operator=(const ICalendarFile&) = delete;

    // False when the text is not an iCalendar object at all.
    bool isValid() const { return m_root != nullptr; }

    // Occurrences overlapping [start, end), in file order, then time order
    // within one series. Floating times and DATE values are read in
    // start.timeZone().
    QList<CalendarOccurrence> occurrences(
        const QDateTime& start, const QDateTime& end, int maxOccurrences = defaultMaxOccurrences) const;
    // To-dos that are neither completed nor cancelled and have a due date.
    QList<CalendarTodo> openTodos(const QTimeZone& floatingZone) const;

    // The text as it is handed to libical: NUL bytes (which would end the
    // text early) removed, and content lines longer than maxLineBytes dropped.
    static QByteArray cleaned(const QByteArray& text, int maxLineBytes, int* droppedLines = nullptr);

    // A colour as "#RRGGBB" from hex with or without a trailing alpha byte
    // (#RRGGBBAA, as some writers store it) or a CSS colour name; empty when
    // the text is no colour.
    static QString colourText(const QByteArray& value);

    // Serialises access to libical across threads.
    static std::unique_lock<std::mutex> lock();

private:
    struct Component; // opaque: icalcomponent
    Component* m_root = nullptr;
};
