#include "Platform/CalendarFilesPermissionBackend.h"

#include "Platform/Defaults.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QStandardPaths>

namespace {

// A folder full of unreadable files must not stall the main thread: after
// this many files the search gives up with what it saw.
constexpr int maxFilesLooked = 500;
constexpr int maxFolderDepth = 2;

struct Scan {
    bool sawFile = false;
    bool sawUnreadable = false;
    bool readable = false;
    int filesLooked = 0;

    bool done() const { return readable || filesLooked >= maxFilesLooked; }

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
        const QFileInfoList entries = dir.entryInfoList(
            QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System, QDir::Name);
        // Files first, so a readable item next to subfolders ends the search early.
        for (const QFileInfo& entry : entries) {
            if (done())
                return;
            if (entry.isFile() && entry.suffix().compare(QLatin1String("ics"), Qt::CaseInsensitive) == 0)
                file(entry.filePath());
        }
        if (depth >= maxFolderDepth)
            return;
        for (const QFileInfo& entry : entries) {
            if (done())
                return;
            if (entry.isDir())
                folder(entry.filePath(), depth + 1);
        }
    }
};

} // namespace

CalendarFilesPermissionBackend::CalendarFilesPermissionBackend(
    Defaults& defaults, const QString& homeFolder, const QString& dataHome)
    : m_defaults(defaults)
    , m_homeFolder(homeFolder.isEmpty() ? QDir::homePath() : homeFolder)
    , m_dataHome(dataHome.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) : dataHome)
{
}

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
    return statusOfSources(sources(entity));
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
