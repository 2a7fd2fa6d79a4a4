#include "Platform/Linux/PortalShareService.h"

#include "Platform/FileManager.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QFile>
#include <QVariantMap>
#include <fcntl.h>
#include <unistd.h>

PortalShareService::PortalShareService(QDBusConnection bus, FileManager& fallback)
    : m_bus(std::move(bus))
    , m_fallback(fallback)
{
}

void PortalShareService::share(const QString& path, std::function<void(Outcome)> done)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        QMetaObject::invokeMethod(
            qApp, [done] { done(Outcome::failed); }, Qt::QueuedConnection);
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.portal.Desktop"),
        QStringLiteral("/org/freedesktop/portal/desktop"), QStringLiteral("org.freedesktop.portal.OpenURI"),
        QStringLiteral("OpenFile"));
    QVariantMap options;
    options.insert(QStringLiteral("ask"), true);
    call << QString() << QVariant::fromValue(QDBusUnixFileDescriptor(fd)) << options;
    // The message holds its own duplicate of the descriptor.
    ::close(fd);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, 10000));
    FileManager* fallback = &m_fallback;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
        [watcher, fallback, path, done](QDBusPendingCallWatcher*) {
            watcher->deleteLater();
            if (!watcher->isError()) {
                done(Outcome::handedOver);
                return;
            }
            fallback->reveal(path);
            done(Outcome::shownInFolder);
        });
}
