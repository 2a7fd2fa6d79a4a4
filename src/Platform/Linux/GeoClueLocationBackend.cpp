#include "Platform/Linux/GeoClueLocationBackend.h"

#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>

GeoClueLocationBackend::GeoClueLocationBackend(const QDBusConnection& bus, QObject* parent)
    : LocationPermissionBackend(parent)
    , m_bus(bus)
{
}

void GeoClueLocationBackend::refreshStatus()
{
    ask();
}

void GeoClueLocationBackend::requestWhenInUseAuthorization()
{
    // GeoClue asks its agent (the desktop's prompt) when a client starts, not
    // when it is handed out, so asking here is the same question as a refresh.
    ask();
}

void GeoClueLocationBackend::requestLocation()
{
    // The location provider takes its own fix whenever it runs; nothing here
    // would receive a location.
}

void GeoClueLocationBackend::ask()
{
    const quint64 generation = ++m_lastAsked;
    if (!m_bus.isConnected()) {
        // Without a bus there is no call whose watcher would ever finish;
        // answer on the next turn like a call would.
        QMetaObject::invokeMethod(
            this,
            [this, generation] {
                take(generation,
                    statusForReply(QDBusMessage::createError(QStringLiteral("org.freedesktop.DBus.Error.Disconnected"),
                        QStringLiteral("Not connected to the system bus"))));
            },
            Qt::QueuedConnection);
        return;
    }
    QDBusMessage call
        = QDBusMessage::createMethodCall(service, managerPath, managerInterface, QStringLiteral("GetClient"));
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, generation](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        take(generation, statusForReply(finished->reply()));
    });
}

void GeoClueLocationBackend::take(quint64 generation, AuthorizationStatus answer)
{
    if (generation < m_lastTaken)
        return;
    m_lastTaken = generation;
    // A call that timed out tells nothing new; keep the last answer.
    if (answer != AuthorizationStatus::notDetermined)
        m_status = answer;
    Q_EMIT statusUpdated();
}

AuthorizationStatus GeoClueLocationBackend::statusForReply(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ReplyMessage) {
        const QList<QVariant> arguments = reply.arguments();
        if (!arguments.isEmpty() && arguments.first().canConvert<QDBusObjectPath>()
            && !arguments.first().value<QDBusObjectPath>().path().isEmpty())
            return AuthorizationStatus::granted;
        return AuthorizationStatus::restricted;
    }
    if (reply.type() != QDBusMessage::ErrorMessage)
        return AuthorizationStatus::notDetermined;
    const QString error = reply.errorName();
    if (error == QLatin1String("org.freedesktop.DBus.Error.AccessDenied"))
        return AuthorizationStatus::denied;
    if (error == QLatin1String("org.freedesktop.DBus.Error.NoReply")
        || error == QLatin1String("org.freedesktop.DBus.Error.Timeout")
        || error == QLatin1String("org.freedesktop.DBus.Error.TimedOut"))
        return AuthorizationStatus::notDetermined;
    return AuthorizationStatus::restricted;
}
