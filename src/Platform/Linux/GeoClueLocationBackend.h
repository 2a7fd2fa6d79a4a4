#pragma once

#include "Platform/LocationPermissionBackend.h"

#include <QDBusConnection>
#include <QDBusMessage>

// Location access through GeoClue2 on the system bus: the app holds access
// when the service's Manager hands it a client, and is refused when the
// service answers AccessDenied. Every question is an asynchronous call, so the
// main thread never waits for the bus; when several calls overlap, an answer
// older than one already taken is dropped.
class GeoClueLocationBackend : public LocationPermissionBackend
{
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.GeoClue2");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.GeoClue2.Manager");

    explicit GeoClueLocationBackend(const QDBusConnection& bus, QObject* parent = nullptr);

    AuthorizationStatus status() const override { return m_status; }
    void refreshStatus() override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;

    // The status a reply to GetClient stands for: a client object path is
    // access; AccessDenied is a refusal; a missing service, bus or method
    // means this system has no location service to ask; a reply that has not
    // come (time-out) decides nothing.
    static AuthorizationStatus statusForReply(const QDBusMessage& reply);

private:
    void ask();
    void take(quint64 generation, AuthorizationStatus answer);

    QDBusConnection m_bus;
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    quint64 m_lastAsked = 0;
    quint64 m_lastTaken = 0;
};
