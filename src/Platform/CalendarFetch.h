#pragma once

#include "Platform/CalendarOccurrence.h"
#include "Platform/CalendarTodo.h"

#include <QList>
#include <QStringList>

// What one background read of the calendar files found.
struct CalendarFetch {
    QList<CalendarOccurrence> events; // occurrences inside the asked window
    QList<CalendarTodo> todos; // open to-dos with a due date
    QStringList invalidFiles; // files that are not iCalendar; everything else was still read
    QStringList refusedFiles; // too large, too slow or too hungry to read; skipped until they change
    QStringList unreadableFiles; // files that could not be opened or read this time
    // Files still being read: a read held up by a slow file hands over what
    // it has so far, and the same request is answered again once these are
    // done. Empty in a read's last answer.
    QStringList pendingFiles;
    int filesRead = 0;
};
