#pragma once

#include "Platform/CalendarFetch.h"
#include "Platform/CalendarReaderProcess.h"

#include <QDateTime>
#include <QObject>
#include <QStringList>
#include <QThreadPool>
#include <QTimeZone>
#include <chrono>
#include <functional>
#include <memory>

class Clock;
class Defaults;
class DesktopSources;
class FolderWatcher;

// The user's calendars and to-do lists as iCalendar files: single .ics files
// and folders of them (vdir collections, the desktop's local calendar),
// searched two levels deep. The list of sources is the one the calendar
// permission looks at (CalendarFilesPermissionBackend): the paths under
// "zelt.calendar.sources" plus the local calendar folders.
//
// Files are read on a thread of this source's own (never the shared pool),
// through the reader process (CalendarReaderProcess), so a hostile file costs
// at most its time allowance and is then refused. What a file gave for the
// window asked is kept; a file is read again only when its size or
// modification time changed or a window not among the last few is asked for
// (the agenda's day and the meeting line's hours share the cache), and
// dropped when it disappears. A file that is not iCalendar, or that is refused, is logged
// once with its name (and listed in CalendarFetch) and skipped; the others
// still count. Folders take turns and every file first gets a short
// allowance, so a flood of files or a few slow ones hold up no calendar
// beside them. A read that takes long (a hostile file holds the reader for
// seconds) hands over what it has read so far, with the files still being
// read listed as pending, and answers again when it is done. Requests made while a read runs are merged per asker (the
// context object): the newest of each kind and asker runs next, so several
// askers share one source, its reader and what it has read. Destroying the
// source stops a running read at once.
class CalendarSource : public QObject
{
    Q_OBJECT
public:
    using SourcesProvider = std::function<QStringList()>;
    template <typename T> using Completion = std::function<void(const T&)>;

    // sources is asked on the calling (main) thread at every fetch. desktop,
    // when given, adds the calendars and task lists of the desktop's data
    // service (read through the reader like files; the folders it serves
    // itself are then not read as files) and outlives this source.
    //
    // The desktop's calendars carry no change stamp. With a clock, what one
    // held is kept until the sources' files or the service's list change, or
    // for desktopRereadInterval at most (the service refreshes its online
    // calendars on its own); without one, each read asks them again. Asking
    // them starts a reader process that connects to the service, which costs
    // about a tenth of a second of CPU.
    explicit CalendarSource(
        SourcesProvider sources, DesktopSources* desktop = nullptr, Clock* clock = nullptr, QObject* parent = nullptr);
    ~CalendarSource() override;

    // The user's sources: events and to-do locations together.
    static std::unique_ptr<CalendarSource> createForUser(
        Defaults& defaults, DesktopSources* desktop = nullptr, Clock* clock = nullptr);

    static constexpr std::chrono::minutes desktopRereadInterval {15};
    // Windows of events kept per file: the agenda's day, the meeting line's
    // hours around now, and the day before or after around midnight.
    static constexpr int windowsKept = 3;

    // What the desktop's calendars held is asked again at the next read
    // (their files or the service's list changed).
    void desktopChanged();

    // Event occurrences overlapping [start, end) (floating times and DATE
    // values in start's time zone). completion runs later on context's
    // thread, unless context is gone or a later events fetch for the same
    // context already delivered; more than once for a slow read (the
    // answers before the last have pendingFiles).
    void fetchEvents(
        const QDateTime& start, const QDateTime& end, QObject* context, Completion<CalendarFetch> completion);
    // Open to-dos with a due date (floating due dates in floatingZone); same rules.
    void fetchTodos(const QTimeZone& floatingZone, QObject* context, Completion<CalendarFetch> completion);

    // The reader and its limits; tests point them at small allowances.
    void setReader(const QString& program, const CalendarReaderProcess::Limits& limits);

    // Most occurrences one calendar file may hold on one day: more is a
    // flood (an event every few seconds, say), not a person's day. Such a
    // day of that file is left out, with a log line naming the file, so it
    // neither buries the agenda nor stands for the next meeting.
    static constexpr int maxOccurrencesPerDay = 200;
    // The occurrences of one file without its flooded days (by start, in
    // zone); floodedDays, when given, receives how many days were dropped.
    static QList<CalendarOccurrence> withoutFloods(
        const QList<CalendarOccurrence>& occurrences, const QTimeZone& zone, int* floodedDays = nullptr);

    // What each file is first given to be read in. An ordinary calendar
    // takes a fraction of it even on a loaded machine; a file that needs
    // more is read again, with the reader's whole allowance, once every
    // other file and every waiting request has had its turn.
    static constexpr std::chrono::milliseconds firstReadAllowance {1000};
    // The order files are read in: the folders take turns, one file each,
    // so a folder of thousands (an archive of one-event files) does not
    // hold up the calendars in the folders beside it. Each folder's own
    // files keep their order.
    static QStringList readingOrder(const QStringList& files);

    // Most calendar files taken from one folder: each folder has its own
    // allowance, so one that holds a flood of files leaves the calendars in
    // the others their place.
    static constexpr int maxFilesPerFolder = 10000;
    // The .ics files of a list of sources, each once, in source order (a
    // folder's files by name, then its collections'), at most
    // maxFilesPerFolder of them from each folder; addresses of the
    // desktop's sources are kept as they are.
    static QStringList calendarFiles(const QStringList& sources);

private:
    struct Cache;
    struct Request;
    struct Job;
    void start(const Request& request, QObject* context, Completion<CalendarFetch> completion);
    using Partial = std::function<void(const CalendarFetch&)>;
    static void runJobs(const std::shared_ptr<Cache>& cache);
    static void deliver(const std::shared_ptr<Cache>& cache, const Job& job, const CalendarFetch& fetch);
    // partial receives what a slow read has so far, on the reading thread.
    // A first read (no slowFiles) hands the files it put off to putOff; a
    // later one reads slowFiles, which an earlier one put off, first and
    // with the whole allowance.
    static CalendarFetch perform(Cache& cache, const Request& request, const QStringList& slowFiles,
        const Partial& partial, QStringList& putOff);

    SourcesProvider m_sources;
    Clock* m_clock;
    FolderWatcher* m_watcher = nullptr;
    std::shared_ptr<Cache> m_cache;
    QThreadPool m_pool;
};
