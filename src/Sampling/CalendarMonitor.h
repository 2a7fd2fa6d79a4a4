#pragma once

#include "Models/CalendarSummary.h"
#include "Platform/CalendarOccurrence.h"
#include "State/Setting.h"

#include <QDate>
#include <QList>
#include <QObject>

class CalendarPermissionBackend;
class CalendarSource;
class Clock;
class Defaults;

// Today's timed events, condensed: how many, when the next one starts, in
// how many minutes, and (only with "zelt.calendar.titles" on) its title.
//
// The calendar files are read in the background. sample() answers at once
// from today's occurrences as last read (so the minutes count down on every
// sample) and starts a new read; when that read arrives, the summary is
// rebuilt and summaryChanged() is emitted. A permission still undecided at
// start (its search of the calendar folders takes a while) is asked again
// within seconds, not at the next sample.
class CalendarMonitor : public QObject
{
    Q_OBJECT
public:
    static inline const QString titlesKey = QStringLiteral("zelt.calendar.titles");
    // Whether meetings are read with their titles; off unless the user
    // turned it on.
    static inline const Setting<bool> includeTitlesSetting {titlesKey, false};

    CalendarMonitor(CalendarSource& source, CalendarPermissionBackend& permission, Defaults& defaults, Clock& clock,
        QObject* parent = nullptr);

    const CalendarSummary& summary() const { return m_summary; }
    bool includeTitles() const { return m_includeTitles; }

    void sample();

    // The summary of a day's occurrences at now: all-day events dropped,
    // the rest in start order (equal starts keep their order).
    static CalendarSummary summarize(const QList<CalendarOccurrence>& occurrences, const QDateTime& now, bool titles);

Q_SIGNALS:
    void summaryChanged();

private:
    CalendarSource& m_source;
    CalendarPermissionBackend& m_permission;
    Defaults& m_defaults;
    Clock& m_clock;
    CalendarSummary m_summary;
    bool m_includeTitles = false;
    QDate m_day; // the day m_today belongs to
    QList<CalendarOccurrence> m_today;
    // The permission was once decided; until then an undecided one is asked
    // again soon, at most a few times.
    bool m_decided = false;
    bool m_retryQueued = false;
    int m_undecidedRetries = 0;
};
