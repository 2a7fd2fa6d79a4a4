#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

struct _ESourceRegistry;

// Reads one calendar or task list of Evolution Data Server (named by its
// DesktopSources address) as iCalendar text, for the calendar reader
// process: what the service holds is parsed and expanded there like any
// calendar file, under the same limits. Blocking; one registry connection
// per reader, made at the first source.
class EdsCalendarReader
{
public:
    EdsCalendarReader();
    ~EdsCalendarReader();
    EdsCalendarReader(const EdsCalendarReader&) = delete;
    EdsCalendarReader& operator=(const EdsCalendarReader&) = delete;

    struct Calendar {
        QByteArray text; // one VCALENDAR: the time zones it uses, then its items
        QString colour; // the source's colour as the service keeps it; may be empty
    };

    // The events overlapping [start, end) of a calendar address, or every
    // item of a task list address; nothing when the source cannot be read
    // now (service gone, source removed, not an address of either kind).
    std::optional<Calendar> read(const QString& address, const QDateTime& start, const QDateTime& end);

private:
    _ESourceRegistry* m_registry = nullptr;
};
