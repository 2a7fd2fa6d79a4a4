#include "Platform/Linux/FreedesktopNotifier.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace {

// A daemon that does not answer within this long is taken as none: the
// notice is not worth holding the program up.
constexpr int kReplyTimeoutMs = 2000;

} // namespace

FreedesktopNotifier::FreedesktopNotifier(const QDBusConnection& bus)
    : m_bus(bus)
{
}

bool FreedesktopNotifier::notify(const QString& title, const QString& body)
{
    if (!m_bus.isConnected())
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("/org/freedesktop/Notifications"), QStringLiteral("org.freedesktop.Notifications"),
        QStringLiteral("Notify"));
    // Application name, no notice to replace, icon, texts, no actions, no
    // hints, the daemon's own time-out. Daemons show the body as markup:
    // plain text goes in escaped.
    call << QStringLiteral("Kivo") << quint32(0) << QStringLiteral("kivo") << title << body.toHtmlEscaped()
         << QStringList() << QVariantMap() << qint32(-1);
    // Events keep flowing while waiting, so a daemon in this process (as in
    // the tests) can answer.
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, kReplyTimeoutMs);
    return reply.type() == QDBusMessage::ReplyMessage;
}
