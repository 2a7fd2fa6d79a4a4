#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

// One running countdown: its whole length (grown by every added minute) and
// the wall-clock moment it ends. The end is absolute, so a timer keeps its
// deadline across a relaunch or a suspend.
struct QuickTimer {
    QUuid id;
    double duration = 0; // seconds
    QDateTime endDate;

    // The length rounded to whole minutes: "25 min", "90 min", "1 hr", "2 hr".
    QString label() const;

    bool operator==(const QuickTimer& other) const
    {
        return id == other.id && duration == other.duration && endDate == other.endDate;
    }

    // The stored form: a JSON array of {"id", "duration", "endDate"} objects,
    // the end in seconds since 2001-01-01 UTC.
    static QByteArray encode(const QList<QuickTimer>& timers);
    // Every well-formed element of the stored array; an element with a
    // missing or mistyped field is dropped on its own, so one damaged entry
    // never costs the others.
    static QList<QuickTimer> decode(const QByteArray& data);
};
