#include "Platform/CalendarSource.h"

#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/Clock.h"
#include "Platform/DesktopSources.h"
#include "Platform/FolderWatcher.h"
#include "Platform/SourceFiles.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <algorithm>
#include <mutex>
#include <numeric>
#include <optional>
#include <utility>

Q_LOGGING_CATEGORY(lcCalendar, "kivo.calendar")

namespace {

// Same depth as the permission check: collection/item.ics.
constexpr int maxFolderDepth = 2;

// Collections in one folder; a vdir store has a handful.
constexpr int maxSubfolders = 1000;

// How long a read waits for the desktop's list of calendars at start.
constexpr std::chrono::seconds desktopListWait {2};

// A read taking longer than this hands over what it has read so far, and
// again at this pace: long enough that a quick read answers once, short
// enough that a hostile file does not hide the calendars read before it.
constexpr std::chrono::milliseconds partialAnswerEvery {250};

} // namespace

struct CalendarSource::Request {
    enum class Kind { events, todos } kind = Kind::events;
    QStringList sources;
    QDateTime start;
    QDateTime end;
    QTimeZone floatingZone;
    // When it was asked (invalid without a clock) and how many changes of
    // the desktop's calendars were known then.
    QDateTime asked;
    quint64 desktopChanges = 0;

    // What a file's cached answer depends on besides the file itself.
    QByteArray key() const
    {
        if (kind == Kind::todos)
            return QByteArrayLiteral("todos ") + floatingZone.id();
        return QByteArrayLiteral("events ") + QByteArray::number(start.toMSecsSinceEpoch()) + ' '
            + QByteArray::number(end.toMSecsSinceEpoch()) + ' ' + floatingZone.id();
    }
};

struct CalendarSource::Job {
    Request request;
    quint64 generation = 0;
    QPointer<QObject> target;
    Completion<CalendarFetch> completion;
    // The files an earlier read of this request put off: this read gives
    // them the whole allowance. Empty for a request's first read.
    QStringList slowFiles;
};

struct CalendarSource::Cache {
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        enum class State { unknown, read, invalid, refused } state = State::unknown;
        // The answers for the last few windows of events, newest first, and
        // for one key of to-dos.
        QList<std::pair<QByteArray, QList<CalendarOccurrence>>> windows;
        QByteArray todosKey;
        QList<CalendarTodo> todos;
        // A flood in this file was logged (once until the file changes).
        bool floodReported = false;
        // Over the first allowance: waits for a read with the whole one,
        // and is not tried quickly again meanwhile.
        bool putOff = false;
        // A calendar of the desktop's service: when its oldest answer here
        // was asked, and how many changes were known then.
        QDateTime askedAt;
        quint64 desktopChanges = 0;

        const QList<CalendarOccurrence>* events(const QByteArray& key) const
        {
            for (const auto& [windowKey, occurrences] : windows) {
                if (windowKey == key)
                    return &occurrences;
            }
            return nullptr;
        }
        bool answers(bool forEvents, const QByteArray& key) const
        {
            return state == State::read && (forEvents ? events(key) != nullptr : todosKey == key);
        }
        void keepEvents(const QByteArray& key, const QList<CalendarOccurrence>& occurrences)
        {
            windows.removeIf([&key](const auto& window) { return window.first == key; });
            windows.prepend({key, occurrences});
            while (windows.size() > CalendarSource::windowsKept)
                windows.removeLast();
        }
        // Whether what the service answered may have changed since.
        bool desktopAnswerOutdated(const Request& request) const
        {
            if (state != State::read)
                return false;
            if (!request.asked.isValid() || !askedAt.isValid() || desktopChanges != request.desktopChanges)
                return true;
            const qint64 age = askedAt.secsTo(request.asked);
            return age < 0 || age >= qint64(std::chrono::seconds(CalendarSource::desktopRereadInterval).count());
        }
    };
    std::mutex mutex; // everything below but the counters
    QHash<QString, Entry> entries;
    // Waiting requests, at most one per kind and asker: the agenda and the
    // meeting line share one source, and one's request must not push out
    // the other's.
    QList<Job> queued;
    bool running = false;
    QString program = CalendarReaderProcess::defaultProgram();
    CalendarReaderProcess::Limits limits;
    std::atomic<bool> cancelled {false};
    DesktopSources* desktop = nullptr; // outlives the source; safe from any thread
    // Generations of the requests made, per kind, and of the results handed
    // over, per kind and asker; only touched on the main thread.
    quint64 eventsRequested = 0;
    quint64 todosRequested = 0;
    quint64 desktopChanges = 0;
    QHash<const QObject*, quint64> eventsDelivered;
    QHash<const QObject*, quint64> todosDelivered;
};

CalendarSource::CalendarSource(SourcesProvider sources, DesktopSources* desktop, Clock* clock, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_clock(clock)
    , m_cache(std::make_shared<Cache>())
{
    m_cache->desktop = desktop;
    // One reader at a time; it may wait long on a hostile file, so it never
    // holds a thread of the pool the other monitors share.
    m_pool.setMaxThreadCount(1);
    if (desktop && clock) {
        // The service keeps its local calendars as files in the folders it
        // serves, which are among the sources (and read through it): an
        // edit there, or a calendar added or removed, is a change of what
        // it answers. Only those are watched for it: the other sources'
        // parents (the home folder, say) change all the time, and their
        // files carry change stamps of their own.
        m_watcher = new FolderWatcher(
            [sources = m_sources, desktop] {
                const QStringList served = desktop->servedFolders();
                QStringList inServed;
                for (const QString& path : sources ? sources() : QStringList()) {
                    if (std::any_of(served.begin(), served.end(),
                            [&path](const QString& folder) { return path.startsWith(folder + QLatin1Char('/')); }))
                        inServed.append(path);
                }
                return inServed;
            },
            this);
        connect(m_watcher, &FolderWatcher::changed, this, &CalendarSource::desktopChanged);
        connect(desktop, &DesktopSources::sourcesChanged, this, &CalendarSource::desktopChanged);
    }
}

void CalendarSource::desktopChanged()
{
    ++m_cache->desktopChanges;
}

CalendarSource::~CalendarSource()
{
    // A reader in the middle of a hostile file is killed, not waited for.
    m_cache->cancelled = true;
    m_pool.waitForDone();
}

void CalendarSource::setReader(const QString& program, const CalendarReaderProcess::Limits& limits)
{
    const std::lock_guard<std::mutex> lock(m_cache->mutex);
    m_cache->program = program;
    m_cache->limits = limits;
}

std::unique_ptr<CalendarSource> CalendarSource::createForUser(Defaults& defaults, DesktopSources* desktop, Clock* clock)
{
    return std::make_unique<CalendarSource>(
        [&defaults] {
            const CalendarFilesPermissionBackend backend(defaults);
            QStringList paths = backend.sources(CalendarPermissionBackend::Entity::events);
            for (const QString& path : backend.sources(CalendarPermissionBackend::Entity::reminders)) {
                if (!paths.contains(path))
                    paths.append(path);
            }
            return paths;
        },
        desktop, clock);
}

QList<CalendarOccurrence> CalendarSource::withoutFloods(
    const QList<CalendarOccurrence>& occurrences, const QTimeZone& zone, int* floodedDays)
{
    QHash<QDate, int> perDay;
    for (const CalendarOccurrence& occurrence : occurrences)
        ++perDay[occurrence.start.toTimeZone(zone).date()];
    QSet<QDate> flooded;
    for (auto it = perDay.cbegin(); it != perDay.cend(); ++it) {
        if (it.value() > maxOccurrencesPerDay)
            flooded.insert(it.key());
    }
    if (floodedDays)
        *floodedDays = int(flooded.size());
    if (flooded.isEmpty())
        return occurrences;
    QList<CalendarOccurrence> kept;
    for (const CalendarOccurrence& occurrence : occurrences) {
        if (!flooded.contains(occurrence.start.toTimeZone(zone).date()))
            kept.append(occurrence);
    }
    return kept;
}

QStringList CalendarSource::readingOrder(const QStringList& files)
{
    // Grouped by folder, in the order the folders first come up; an address
    // of the desktop's service is a group of its own.
    QList<QStringList> folders;
    QHash<QString, qsizetype> indexOf;
    for (const QString& file : files) {
        const QString folder = DesktopSources::isAddress(file) ? file : QFileInfo(file).path();
        auto it = indexOf.constFind(folder);
        if (it == indexOf.constEnd()) {
            it = indexOf.insert(folder, folders.size());
            folders.append(QStringList());
        }
        folders[*it].append(file);
    }
    QStringList order;
    order.reserve(files.size());
    QList<qsizetype> taking(folders.size());
    std::iota(taking.begin(), taking.end(), 0);
    for (qsizetype turn = 0; !taking.isEmpty(); ++turn) {
        for (const qsizetype folder : std::as_const(taking))
            order.append(folders.at(folder).at(turn));
        // A folder whose files are all taken leaves the turns.
        taking.removeIf([&folders, turn](qsizetype folder) { return folders.at(folder).size() <= turn + 1; });
    }
    return order;
}

QStringList CalendarSource::calendarFiles(const QStringList& sources)
{
    SourceFiles files({{QStringLiteral("ics")}, maxFolderDepth, maxFilesPerFolder, maxSubfolders});
    for (const QString& source : sources) {
        if (DesktopSources::isAddress(source))
            files.addEntry(source);
        else
            files.addSource(source);
    }
    return files.files();
}

void CalendarSource::fetchEvents(
    const QDateTime& start, const QDateTime& end, QObject* context, Completion<CalendarFetch> completion)
{
    Request request;
    request.kind = Request::Kind::events;
    request.sources = m_sources ? m_sources() : QStringList();
    request.start = start;
    request.end = end;
    request.floatingZone = start.timeZone();
    this->start(request, context, std::move(completion));
}

void CalendarSource::fetchTodos(const QTimeZone& floatingZone, QObject* context, Completion<CalendarFetch> completion)
{
    Request request;
    request.kind = Request::Kind::todos;
    request.sources = m_sources ? m_sources() : QStringList();
    request.floatingZone = floatingZone;
    this->start(request, context, std::move(completion));
}

void CalendarSource::start(const Request& request, QObject* context, Completion<CalendarFetch> completion)
{
    const bool events = request.kind == Request::Kind::events;
    Request stamped = request;
    if (m_clock)
        stamped.asked = m_clock->now();
    stamped.desktopChanges = m_cache->desktopChanges;
    Job job {stamped, events ? ++m_cache->eventsRequested : ++m_cache->todosRequested, QPointer<QObject>(context),
        std::move(completion), {}};
    const std::lock_guard<std::mutex> lock(m_cache->mutex);
    // A request of the same asker still waiting is replaced by the newer
    // one: its answer would be stale on arrival anyway.
    m_cache->queued.removeIf([&request, context](const Job& waiting) {
        return waiting.request.kind == request.kind && waiting.target.data() == context;
    });
    m_cache->queued.append(std::move(job));
    if (m_cache->running)
        return;
    m_cache->running = true;
    std::shared_ptr<Cache> cache = m_cache;
    m_pool.start([cache] { runJobs(cache); });
}

void CalendarSource::runJobs(const std::shared_ptr<Cache>& cache)
{
    for (;;) {
        std::optional<Job> job;
        {
            const std::lock_guard<std::mutex> lock(cache->mutex);
            // Events first: what the day holds is on screen, to-dos wait;
            // and every waiting request has its first read before a slow
            // file gets its whole allowance.
            const auto firstOfEvents = [](const Job& waiting) {
                return waiting.slowFiles.isEmpty() && waiting.request.kind == Request::Kind::events;
            };
            const auto first = [](const Job& waiting) { return waiting.slowFiles.isEmpty(); };
            auto next = std::find_if(cache->queued.begin(), cache->queued.end(), firstOfEvents);
            if (next == cache->queued.end())
                next = std::find_if(cache->queued.begin(), cache->queued.end(), first);
            if (next == cache->queued.end())
                next = cache->queued.begin();
            if (next != cache->queued.end()) {
                job = std::move(*next);
                cache->queued.erase(next);
            }
            if (!job || cache->cancelled) {
                cache->running = false;
                return;
            }
        }
        QStringList putOff;
        const CalendarFetch fetch = perform(
            *cache, job->request, job->slowFiles,
            [&cache, &job](const CalendarFetch& partial) { deliver(cache, *job, partial); }, putOff);
        if (cache->cancelled)
            continue;
        deliver(cache, *job, fetch);
        if (putOff.isEmpty())
            continue;
        // The answer above lists the files put off as pending; the rest of
        // it comes once they had their whole allowance, unless the asker
        // asked again meanwhile (its new read puts them off in turn).
        const std::lock_guard<std::mutex> lock(cache->mutex);
        const bool askedAgain = std::any_of(cache->queued.cbegin(), cache->queued.cend(), [&job](const Job& waiting) {
            return waiting.request.kind == job->request.kind && waiting.target.data() == job->target.data();
        });
        if (!askedAgain) {
            job->slowFiles = putOff;
            cache->queued.append(std::move(*job));
        }
    }
}

void CalendarSource::deliver(const std::shared_ptr<Cache>& cache, const Job& job, const CalendarFetch& fetch)
{
    const bool events = job.request.kind == Request::Kind::events;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [cache, generation = job.generation, events, target = job.target, completion = job.completion, fetch] {
            // Main thread: the delivered counters are only touched here.
            if (!target)
                return;
            quint64& delivered = (events ? cache->eventsDelivered : cache->todosDelivered)[target.data()];
            // The same request may answer more than once (what a slow read
            // has so far, then all of it); an older one never comes after.
            if (generation < delivered)
                return;
            delivered = generation;
            if (completion)
                completion(fetch);
        },
        Qt::QueuedConnection);
}

CalendarFetch CalendarSource::perform(
    Cache& cache, const Request& request, const QStringList& slowFiles, const Partial& partial, QStringList& putOff)
{
    using State = Cache::Entry::State;
    const bool events = request.kind == Request::Kind::events;
    const QByteArray key = request.key();
    QStringList sources = request.sources;
    if (cache.desktop) {
        // The service's list arrives shortly after start; a read made
        // before it would show its calendars missing for a minute.
        cache.desktop->waitForSources(desktopListWait);
        sources = cache.desktop->withSources(
            sources, events ? DesktopSources::Kind::calendar : DesktopSources::Kind::tasks);
    }
    const QStringList files = calendarFiles(sources);

    // What needs the reader: new or changed files, and files read for
    // another window.
    struct Stat {
        QDateTime modified;
        qint64 size;
    };
    QHash<QString, Stat> stats;
    QStringList toRead;
    QString program;
    CalendarReaderProcess::Limits limits;
    {
        const std::lock_guard<std::mutex> lock(cache.mutex);
        program = cache.program;
        limits = cache.limits;
        for (const QString& path : files) {
            const bool desktop = DesktopSources::isAddress(path);
            const QFileInfo info(desktop ? QString() : path);
            const Stat stat {info.lastModified(), info.size()};
            stats.insert(path, stat);
            Cache::Entry& entry = cache.entries[path];
            // A source of the desktop's service has no change stamp to
            // compare: what it holds is asked again after a change or once
            // it is old (see desktopAnswerOutdated), unless the reader
            // refused it.
            const bool stale = desktop ? entry.desktopAnswerOutdated(request)
                                       : entry.size != stat.size || entry.modified != stat.modified;
            if (stale) {
                entry = Cache::Entry();
                entry.modified = stat.modified;
                entry.size = stat.size;
            }
            if (desktop && entry.state == State::unknown) {
                entry.askedAt = request.asked;
                entry.desktopChanges = request.desktopChanges;
            }
            const bool answered = entry.answers(events, key);
            if (!answered && entry.state != State::invalid && entry.state != State::refused)
                toRead.append(path);
        }
    }

    QStringList unreadable;
    QSet<QString> pending(toRead.begin(), toRead.end());
    const auto apply = [&](const QString& path, const CalendarReaderProcess::FileOutcome& outcome) {
        Cache::Entry& entry = cache.entries[path];
        entry.putOff = false;
        switch (outcome.outcome) {
        case CalendarReaderProcess::Outcome::read:
            entry.state = State::read;
            if (events) {
                int flooded = 0;
                entry.keepEvents(key, withoutFloods(outcome.events, request.floatingZone, &flooded));
                if (flooded > 0 && !std::exchange(entry.floodReported, true)) {
                    qCWarning(lcCalendar).noquote()
                        << QStringLiteral("calendar file holds more than %1 events a day; those days of it are "
                                          "left out:")
                               .arg(maxOccurrencesPerDay)
                        << path;
                }
            } else {
                entry.todosKey = key;
                entry.todos = outcome.todos;
            }
            break;
        case CalendarReaderProcess::Outcome::invalid:
            entry.state = State::invalid;
            qCWarning(lcCalendar).noquote() << "not an iCalendar file, skipped:" << path;
            break;
        case CalendarReaderProcess::Outcome::refused:
            entry.state = State::refused;
            qCWarning(lcCalendar).noquote() << "calendar file refused, skipped until it changes (it"
                                            << outcome.reason + QStringLiteral("):") << path;
            break;
        case CalendarReaderProcess::Outcome::unreadable:
            // Tried again next time: a permission change does not touch the mtime.
            entry.size = -1;
            unreadable.append(path);
            qCDebug(lcCalendar) << "cannot read calendar file" << path;
            break;
        case CalendarReaderProcess::Outcome::notRead:
            if (!outcome.reason.isEmpty())
                qCDebug(lcCalendar).noquote() << "calendar file not read this time:" << path << outcome.reason;
            break;
        }
        pending.remove(path);
    };
    // What the cache holds for the files, with this read's own findings;
    // called with the cache locked.
    const auto answer = [&] {
        CalendarFetch fetch;
        for (const QString& path : files) {
            const Cache::Entry& entry = cache.entries[path];
            switch (entry.state) {
            case State::invalid:
                fetch.invalidFiles.append(path);
                break;
            case State::refused:
                fetch.refusedFiles.append(path);
                break;
            case State::read:
                if (!entry.answers(events, key))
                    break;
                ++fetch.filesRead;
                if (events)
                    fetch.events += *entry.events(key);
                else
                    fetch.todos += entry.todos;
                break;
            case State::unknown:
                break;
            }
        }
        fetch.unreadableFiles = unreadable;
        for (const QString& path : toRead) {
            if (pending.contains(path))
                fetch.pendingFiles.append(path);
        }
        return fetch;
    };

    if (!toRead.isEmpty()) {
        CalendarReaderProtocol::Request reading;
        reading.kind = events ? CalendarReaderProtocol::Kind::events : CalendarReaderProtocol::Kind::todos;
        reading.start = request.start;
        reading.end = request.end;
        reading.floatingZone = request.floatingZone;
        // A quick read answers once. One that a slow file holds up hands
        // over what it has, now and then, so the calendars already read show
        // while the reader is stuck.
        QElapsedTimer sinceAnswered;
        sinceAnswered.start();
        bool unanswered = false; // files read since the last answer
        // A request's first read gives every file a short allowance, which
        // ordinary calendars need a fraction of. A file that needs more (or
        // that an earlier first read found so) is put off: the asker gets
        // what the others hold, with it pending, and a later read of the
        // request gives it the whole allowance once every waiting request
        // had its first read. So a few slow or hostile files hold up no
        // calendar beside them, nor another asker's answer.
        const bool slowPass = !slowFiles.isEmpty();
        CalendarReaderProcess::Limits passLimits = limits;
        if (!slowPass)
            passLimits.wallTimePerFile = std::min(limits.wallTimePerFile, firstReadAllowance);
        const bool putsOff = passLimits.wallTimePerFile < limits.wallTimePerFile;
        QStringList order;
        if (slowPass) {
            for (const QString& path : std::as_const(toRead)) {
                if (slowFiles.contains(path))
                    order.append(path);
            }
            for (const QString& path : std::as_const(toRead)) {
                if (!slowFiles.contains(path))
                    order.append(path);
            }
        } else {
            const std::lock_guard<std::mutex> lock(cache.mutex);
            for (const QString& path : readingOrder(toRead)) {
                if (putsOff && cache.entries[path].putOff)
                    putOff.append(path);
                else
                    order.append(path);
            }
        }
        CalendarReaderProcess::Progress progress;
        progress.fileDone = [&](int index, const CalendarReaderProcess::FileOutcome& outcome) {
            const std::lock_guard<std::mutex> lock(cache.mutex);
            if (putsOff && outcome.overTime) {
                cache.entries[order[index]].putOff = true;
                putOff.append(order[index]);
                return;
            }
            apply(order[index], outcome);
            unanswered = unanswered || outcome.outcome == CalendarReaderProcess::Outcome::read;
        };
        progress.tick = [&] {
            // With every file done, the whole answer follows at once: one
            // "so far" with nothing pending would pass for it, and an asker
            // that takes it as the last would see the same answer again.
            if (!partial || !unanswered || pending.isEmpty() || sinceAnswered.elapsed() < partialAnswerEvery.count())
                return;
            CalendarFetch sofar;
            {
                const std::lock_guard<std::mutex> lock(cache.mutex);
                sofar = answer();
            }
            partial(sofar);
            unanswered = false;
            sinceAnswered.restart();
        };
        reading.files = order;
        const QList<CalendarReaderProcess::FileOutcome> outcomes
            = CalendarReaderProcess::read(program, reading, passLimits, cache.cancelled, progress);
        // The files the reader never reached were not reported one by one.
        const std::lock_guard<std::mutex> lock(cache.mutex);
        for (int i = 0; i < outcomes.size(); ++i) {
            if (outcomes[i].outcome == CalendarReaderProcess::Outcome::notRead)
                apply(order[i], outcomes[i]);
        }
    }

    const std::lock_guard<std::mutex> lock(cache.mutex);
    CalendarFetch fetch = answer();
    // Files that went away are forgotten with what they held.
    for (auto it = cache.entries.begin(); it != cache.entries.end();) {
        if (!stats.contains(it.key()))
            it = cache.entries.erase(it);
        else
            ++it;
    }
    return fetch;
}
