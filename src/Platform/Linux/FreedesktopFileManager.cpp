#include "Platform/Linux/FreedesktopFileManager.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace {

constexpr int kFileManagerCallTimeoutMs = 3000;

void openFolderOf(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

} // namespace

FreedesktopFileManager::FreedesktopFileManager(QDBusConnection bus)
    : m_bus(bus)
{
}

void FreedesktopFileManager::open(const QString& path)
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void FreedesktopFileManager::reveal(const QString& path)
{
    if (!m_bus.isConnected()) {
        openFolderOf(path);
        return;
    }
    QDBusMessage message = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("/org/freedesktop/FileManager1"), QStringLiteral("org.freedesktop.FileManager1"),
        QStringLiteral("ShowItems"));
    message << QStringList {QUrl::fromLocalFile(path).toString()} << QString();
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(message, kFileManagerCallTimeoutMs));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [watcher, path] {
        watcher->deleteLater();
        if (watcher->isError())
            openFolderOf(path);
    });
}
