/*
 * Hands files and folders to a URL handler and asks the desktop's file manager over D-Bus to
 * select a file. A reveal sends ShowItems without waiting; an error reply leads to the fallback,
 * which first watches for the service and then opens the containing folder. Both attempts build
 * their message in showItems(), so they ask for the same item.
 */
#include "Platform/Linux/FreedesktopFileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusServiceWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QTimer>

namespace {

constexpr int kFileManagerCallTimeoutMs = 3000;
const QString kService = QStringLiteral("org.freedesktop.FileManager1");

QDBusMessage showItems(const QString& path)
{
    QDBusMessage message = QDBusMessage::createMethodCall(
        kService, QStringLiteral("/org/freedesktop/FileManager1"), kService, QStringLiteral("ShowItems"));
    message << QStringList {QUrl::fromLocalFile(path).toString()} << QString();
    return message;
}

} // namespace

FreedesktopFileManager::FreedesktopFileManager(QDBusConnection bus, std::function<void(const QUrl&)> openUrl)
    : m_bus(bus)
    , m_openUrl(std::move(openUrl))
{
    // Calling an empty std::function throws, so the default handler is filled in here.
    if (!m_openUrl)
        m_openUrl = [](const QUrl& url) { QDesktopServices::openUrl(url); };
}

void FreedesktopFileManager::open(const QString& path)
{
    m_openUrl(QUrl::fromLocalFile(path));
}

void FreedesktopFileManager::openFolderOf(const QString& path) const
{
    m_openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

void FreedesktopFileManager::reveal(const QString& path)
{
    if (!m_bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    // A service that stays silent for 3000 ms also ends in an error, and so takes the same
    // fallback as a missing one.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(showItems(path), kFileManagerCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [this, watcher, path] {
        watcher->deleteLater();
        if (!watcher->isError())
            return;
        // Watched first: the folder may start a file manager that takes
        // the service at once.
        showItemOnceOffered(path);
        openFolderOf(path);
    });
}

void FreedesktopFileManager::showItemOnceOffered(const QString& path)
{
    // The folder just opened started the user's file manager: one that
    // takes the service as it starts gets the file to select.
    auto* offered = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForRegistration);
    QObject::connect(offered, &QDBusServiceWatcher::serviceRegistered, offered, [this, offered, path] {
        // Once is enough.
        QObject::disconnect(offered, &QDBusServiceWatcher::serviceRegistered, nullptr, nullptr);
        offered->deleteLater();
        QDBusMessage message = showItems(path);
        // This call is only for the instance that just registered; the bus must not launch
        // another.
        message.setAutoStartService(false);
        m_bus.asyncCall(message, kFileManagerCallTimeoutMs);
    });
    // The watcher is the timer's context, so deleting it after a registration cancels this shot
    // too.
    QTimer::singleShot(kStartWaitMs, offered, [offered] { offered->deleteLater(); });
}
