#include "Platform/CalendarFilesPermissionBackend.h"

#include "Platform/Defaults.h"
#include "Platform/DesktopSources.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace {

// A folder full of unreadable files, or of anything else, ends the search
// after this many files tried or entries seen, with what it saw.
constexpr int maxPermissionFilesLooked = 500;
constexpr int maxEntriesLooked = 5000;
constexpr int maxPermissionFolderDepth = 2;
// How long a search waits for the desktop's list of calendars at start.
constexpr std::chrono::seconds permissionDesktopListWait {2};

struct Scan {
    bool sawFile = false;
    bool sawUnreadable = false;
    bool readable = false;
    int filesLooked = 0;
    int entriesLooked = 0;

    bool done() const
    {
        return readable || filesLooked >= maxPermissionFilesLooked || entriesLooked >= maxEntriesLooked;
    }

    void file(const QString& path)
    {
        ++filesLooked;
        sawFile = true;
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            readable = true;
        else
            sawUnreadable = true;
    }

    void folder(const QString& path, int depth)
    {
        QDir dir(path);
        if (!dir.isReadable()) {
            sawUnreadable = true;
            return;
        }
        // Read as a stream, unsorted: listing a huge folder whole before
        // looking at it would cost as much as the folder is large.
        QDirIterator it(path, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
        // Files first, so a readable item next to subfolders ends the search early.
        QStringList subfolders;
        while (!done() && it.hasNext()) {
            it.next();
            ++entriesLooked;
            const QFileInfo entry = it.fileInfo();
            if (entry.isFile() && entry.suffix().compare(QLatin1String("ics"), Qt::CaseInsensitive) == 0)
                file(entry.filePath());
            else if (entry.isDir() && depth < maxPermissionFolderDepth)
                subfolders.append(entry.filePath());
        }
        subfolders.sort();
        for (const QString& subfolder : std::as_const(subfolders)) {
            if (done())
                return;
            folder(subfolder, depth + 1);
        }
    }
};

} // namespace

// The searches in flight and the last verdict of each entity. Shared with
// the search threads, which may outlive the backend.
struct CalendarFilesPermissionBackend::Searches {
    struct Slot {
        bool running = false;
        quint64 started = 0;
        quint64 finished = 0;
        // The search that waits for the desktop's list of sources to come.
        quint64 awaitingDesktop = 0;
        std::optional<AuthorizationStatus> last;
    };
    std::mutex mutex;
    std::condition_variable done;
    Slot entities[2];
};

CalendarFilesPermissionBackend::CalendarFilesPermissionBackend(Defaults& defaults, const QString& homeFolder,
    const QString& dataHome, Runner runner, std::chrono::milliseconds answerWithin, DesktopSources* desktop)
    : m_defaults(defaults)
    , m_homeFolder(homeFolder.isEmpty() ? QDir::homePath() : homeFolder)
    , m_dataHome(dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome)
    , m_runner(
          runner ? std::move(runner) : Runner([](std::function<void()> job) { std::thread(std::move(job)).detach(); }))
    , m_answerWithin(answerWithin)
    , m_desktop(desktop)
    , m_searches(std::make_shared<Searches>())
{
}

CalendarFilesPermissionBackend::~CalendarFilesPermissionBackend() = default;

QStringList CalendarFilesPermissionBackend::sources(Entity entity) const
{
    QStringList paths;
    if (const std::optional<QJsonArray> configured = m_defaults.arrayValue(sourcesKey)) {
        for (const QJsonValue& value : *configured) {
            const QString path = value.toString();
            // Relative paths would depend on the working folder of the moment.
            if (!path.isEmpty() && QDir::isAbsolutePath(path))
                paths.append(path);
        }
    }
    const QString evolution = m_dataHome + QStringLiteral("/evolution/");
    paths.append(evolution + (entity == Entity::events ? QStringLiteral("calendar") : QStringLiteral("tasks")));
    paths.append(m_homeFolder + QStringLiteral("/.calendars"));
    return paths;
}

AuthorizationStatus CalendarFilesPermissionBackend::statusOfSources(const QStringList& paths)
{
    Scan scan;
    for (const QString& path : paths) {
        if (scan.done())
            break;
        const QFileInfo info(path);
        if (info.isDir())
            scan.folder(path, 1);
        else if (info.exists())
            scan.file(path);
    }
    if (scan.readable)
        return AuthorizationStatus::granted;
    return scan.sawUnreadable ? AuthorizationStatus::denied : AuthorizationStatus::notDetermined;
}

AuthorizationStatus CalendarFilesPermissionBackend::status(Entity entity)
{
    const std::shared_ptr<Searches> searches = m_searches;
    Searches::Slot& slot = searches->entities[entity == Entity::events ? 0 : 1];
    std::unique_lock<std::mutex> lock(searches->mutex);
    // A search still running from an earlier call answers this one too.
    quint64 ticket = slot.started;
    if (!slot.running) {
        slot.running = true;
        ticket = ++slot.started;
        const QStringList paths = sources(entity);
        lock.unlock();
        DesktopSources* desktop = m_desktop;
        const DesktopSources::Kind kind
            = entity == Entity::events ? DesktopSources::Kind::calendar : DesktopSources::Kind::tasks;
        m_runner([searches, &slot, paths, ticket, desktop, kind] {
            // The files first: they answer at once, while the desktop's data
            // service may take a second or more to list its sources at start.
            AuthorizationStatus verdict = statusOfSources(paths);
            if (verdict != AuthorizationStatus::granted && desktop) {
                if (!desktop->waitForSources(std::chrono::milliseconds(0))) {
                    // Not worth the caller's wait: the last verdict answers it.
                    const std::lock_guard<std::mutex> waiting(searches->mutex);
                    slot.awaitingDesktop = ticket;
                    searches->done.notify_all();
                }
                if (desktop->waitForSources(permissionDesktopListWait) && !desktop->sources(kind).isEmpty())
                    verdict = AuthorizationStatus::granted;
            }
            const std::lock_guard<std::mutex> done(searches->mutex);
            slot.last = verdict;
            slot.finished = ticket;
            slot.running = false;
            searches->done.notify_all();
        });
        lock.lock();
    }
    searches->done.wait_for(
        lock, m_answerWithin, [&slot, ticket] { return slot.finished >= ticket || slot.awaitingDesktop >= ticket; });
    return slot.last.value_or(AuthorizationStatus::notDetermined);
}

void CalendarFilesPermissionBackend::requestAccess(Entity entity, std::function<void(bool granted)> completion)
{
    const bool granted = status(entity) == AuthorizationStatus::granted;
    if (!completion)
        return;
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [completion = std::move(completion), granted] { completion(granted); },
        Qt::QueuedConnection);
}
