#include "Platform/CalendarSource.h"

#include "Platform/CalendarFilesPermissionBackend.h"
#include "Platform/ICalendarFile.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <mutex>

Q_LOGGING_CATEGORY(lcCalendar, "kivo.calendar")

namespace {

// Same depth as the permission check: collection/item.ics.
constexpr int maxFolderDepth = 2;
// A calendar file larger than this is not read (a stray disk image named .ics).
constexpr qint64 maxFileBytes = 64 * 1024 * 1024;

void collect(const QString& folder, int depth, QStringList& files, QSet<QString>& seen)
{
    const QFileInfoList entries
        = QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (entry.isFile() && entry.suffix().compare(QLatin1String("ics"), Qt::CaseInsensitive) == 0) {
            const QString path = entry.absoluteFilePath();
            if (!seen.contains(path)) {
                seen.insert(path);
                files.append(path);
            }
        }
    }
    if (depth >= maxFolderDepth)
        return;
    for (const QFileInfo& entry : entries) {
        if (entry.isDir())
            collect(entry.absoluteFilePath(), depth + 1, files, seen);
    }
}

// A vdir collection keeps its colour in a one-line "color" file next to its items.
QString folderColour(const QString& folder)
{
    QFile file(folder + QStringLiteral("/color"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QString text = QString::fromUtf8(file.read(64)).trimmed();
    if (text.startsWith(u'#') && text.size() == 9)
        text.truncate(7);
    const QColor colour = QColor::fromString(text);
    return colour.isValid() ? colour.name(QColor::HexRgb).toUpper() : QString();
}

} // namespace

struct CalendarSource::Cache {
    struct Entry {
        QDateTime modified;
        qint64 size = -1;
        std::shared_ptr<ICalendarFile> file; // null: not iCalendar, or unreadable
        bool invalid = false;
        QString folderColour; // the vdir collection's "color" file, read with the file
    };
    std::mutex mutex;
    QHash<QString, Entry> entries;
    // Generations of the requests made and of the results handed over, per kind.
    quint64 eventsRequested = 0;
    quint64 todosRequested = 0;
    quint64 eventsDelivered = 0;
    quint64 todosDelivered = 0;
};

struct CalendarSource::Request {
    enum class Kind { events, todos } kind = Kind::events;
    QStringList sources;
    QDateTime start;
    QDateTime end;
    QTimeZone floatingZone;
};

CalendarSource::CalendarSource(SourcesProvider sources, QObject* parent)
    : QObject(parent)
    , m_sources(std::move(sources))
    , m_cache(std::make_shared<Cache>())
{
}

CalendarSource::~CalendarSource() = default;

std::unique_ptr<CalendarSource> CalendarSource::createForUser(Defaults& defaults)
{
    return std::make_unique<CalendarSource>([&defaults] {
        const CalendarFilesPermissionBackend backend(defaults);
        QStringList paths = backend.sources(CalendarPermissionBackend::Entity::events);
        for (const QString& path : backend.sources(CalendarPermissionBackend::Entity::reminders)) {
            if (!paths.contains(path))
                paths.append(path);
        }
        return paths;
    });
}

QStringList CalendarSource::calendarFiles(const QStringList& sources)
{
    QStringList files;
    QSet<QString> seen;
    for (const QString& source : sources) {
        const QFileInfo info(source);
        if (info.isDir()) {
            collect(info.absoluteFilePath(), 1, files, seen);
        } else if (info.isFile()) {
            const QString path = info.absoluteFilePath();
            if (!seen.contains(path)) {
                seen.insert(path);
                files.append(path);
            }
        }
    }
    return files;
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
    const quint64 generation = events ? ++m_cache->eventsRequested : ++m_cache->todosRequested;
    std::shared_ptr<Cache> cache = m_cache;
    QPointer<QObject> target(context);
    QThreadPool::globalInstance()->start([cache, request, generation, events, target, completion] {
        CalendarFetch fetch;
        {
            // One reader at a time: the cache and libical are shared.
            const std::lock_guard<std::mutex> cacheLock(cache->mutex);
            const QStringList files = calendarFiles(request.sources);
            QSet<QString> present;
            for (const QString& path : files) {
                present.insert(path);
                const QFileInfo info(path);
                Cache::Entry& entry = cache->entries[path];
                const QDateTime modified = info.lastModified();
                if (entry.size != info.size() || entry.modified != modified) {
                    entry.modified = modified;
                    entry.size = info.size();
                    entry.file.reset();
                    entry.invalid = false;
                    QFile file(path);
                    if (info.size() > maxFileBytes || !file.open(QIODevice::ReadOnly)) {
                        // Tried again next time: a permission change does not touch the mtime.
                        entry.size = -1;
                        qCDebug(lcCalendar) << "cannot read calendar file" << path;
                        fetch.unreadableFiles.append(path);
                        continue;
                    }
                    const QByteArray text = file.readAll();
                    entry.folderColour = folderColour(info.absolutePath());
                    const auto libical = ICalendarFile::lock();
                    auto parsed = std::make_shared<ICalendarFile>(text);
                    if (parsed->isValid()) {
                        entry.file = std::move(parsed);
                    } else {
                        entry.invalid = true;
                        qCWarning(lcCalendar) << "not an iCalendar file, skipped:" << path;
                    }
                }
                if (entry.invalid) {
                    fetch.invalidFiles.append(path);
                    continue;
                }
                if (!entry.file)
                    continue;
                ++fetch.filesRead;
                const auto libical = ICalendarFile::lock();
                if (events) {
                    QList<CalendarOccurrence> found = entry.file->occurrences(request.start, request.end);
                    for (CalendarOccurrence& occurrence : found) {
                        if (occurrence.calendarColor.isEmpty())
                            occurrence.calendarColor = entry.folderColour;
                    }
                    fetch.events += found;
                }
                else
                    fetch.todos += entry.file->openTodos(request.floatingZone);
            }
            // Files that went away are forgotten with their parsed contents.
            for (auto it = cache->entries.begin(); it != cache->entries.end();) {
                if (!present.contains(it.key()))
                    it = cache->entries.erase(it);
                else
                    ++it;
            }
        }
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [cache, generation, events, target, completion, fetch] {
                // Main thread: the delivered counters are only touched here.
                quint64& delivered = events ? cache->eventsDelivered : cache->todosDelivered;
                if (generation <= delivered)
                    return;
                delivered = generation;
                if (target && completion)
                    completion(fetch);
            },
            Qt::QueuedConnection);
    });
}
