#pragma once

#include "Platform/CalendarFetch.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QTimeZone>
#include <functional>
#include <memory>

class Defaults;

// The user's calendars and to-do lists as iCalendar files: single .ics files
// and folders of them (vdir collections, the desktop's local calendar),
// searched two levels deep. The list of sources is the one the calendar
// permission looks at (CalendarFilesPermissionBackend): the paths under
// "zelt.calendar.sources" plus the local calendar folders.
//
// Files are parsed on a worker thread and kept parsed between reads; a file
// is parsed again only when its size or modification time changed, and
// dropped when it disappears. A file that is not iCalendar is reported (log
// and CalendarFetch::invalidFiles) and skipped; the others still count.
class CalendarSource : public QObject
{
    Q_OBJECT
public:
    using SourcesProvider = std::function<QStringList()>;
    template <typename T> using Completion = std::function<void(const T&)>;

    // sources is asked on the calling (main) thread at every fetch.
    explicit CalendarSource(SourcesProvider sources, QObject* parent = nullptr);
    ~CalendarSource() override;

    // The user's sources: events and to-do locations together.
    static std::unique_ptr<CalendarSource> createForUser(Defaults& defaults);

    // Event occurrences overlapping [start, end) (floating times and DATE
    // values in start's time zone). completion runs later on context's
    // thread, unless context is gone or a later events fetch already delivered.
    void fetchEvents(
        const QDateTime& start, const QDateTime& end, QObject* context, Completion<CalendarFetch> completion);
    // Open to-dos with a due date (floating due dates in floatingZone); same rules.
    void fetchTodos(const QTimeZone& floatingZone, QObject* context, Completion<CalendarFetch> completion);

    // The .ics files of a list of sources, each once, in source order.
    static QStringList calendarFiles(const QStringList& sources);

private:
    struct Cache;
    struct Request;
    void start(const Request& request, QObject* context, Completion<CalendarFetch> completion);

    SourcesProvider m_sources;
    std::shared_ptr<Cache> m_cache;
};
