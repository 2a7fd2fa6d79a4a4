#pragma once

#include "Platform/LocationProvider.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <chrono>
#include <optional>

// Location access through GeoClue2 on the system bus: the app holds access
// when the service's Manager hands it a client, and is refused when the
// service answers AccessDenied. Every question is an asynchronous call, so the
// main thread never waits for the bus; when several calls overlap, an answer
// older than one already taken is dropped.
//
// A location request gets a client from the Manager, names the app
// (DesktopId), asks for city accuracy, starts the client and takes the first
// LocationUpdated fix; then it stops the client, so the service does not go
// on tracking. One request runs at a time; one without a fix after a minute
// is given up.
class GeoClueLocationBackend : public LocationProvider
{
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.GeoClue2");
    static inline const QString managerPath = QStringLiteral("/org/freedesktop/GeoClue2/Manager");
    static inline const QString managerInterface = QStringLiteral("org.freedesktop.GeoClue2.Manager");
    static inline const QString clientInterface = QStringLiteral("org.freedesktop.GeoClue2.Client");
    static inline const QString locationInterface = QStringLiteral("org.freedesktop.GeoClue2.Location");
    // GClueAccuracyLevel: 4 is a city, the finest the app asks for.
    static constexpr uint cityAccuracy = 4;

    explicit GeoClueLocationBackend(const QDBusConnection& bus, QObject* parent = nullptr);
    ~GeoClueLocationBackend() override;

    // How long a location request waits for its fix.
    void setFixTimeout(std::chrono::milliseconds timeout) { m_fixTimeout = timeout; }

    AuthorizationStatus status() const override { return m_status; }
    void refreshStatus() override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;

    // The status a reply to GetClient stands for: a client object path is
    // access; AccessDenied is a refusal; a missing service, bus or method
    // means this system has no location service to ask; a reply that has not
    // come (time-out) decides nothing.
    static AuthorizationStatus statusForReply(const QDBusMessage& reply);

private Q_SLOTS:
    void takeLocationUpdate(const QDBusObjectPath& oldPath, const QDBusObjectPath& newPath);

private:
    void ask();
    void take(quint64 generation, AuthorizationStatus answer);
    void startClient(const QString& clientPath);
    void setClientProperty(const QString& name, const QVariant& value);
    void finishLocating(const std::optional<GeoCoordinate>& fix, const QString& failure);

    QDBusConnection m_bus;
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    quint64 m_lastAsked = 0;
    quint64 m_lastTaken = 0;
    bool m_locating = false;
    QString m_clientPath;
    QTimer m_fixTimer;
    std::chrono::milliseconds m_fixTimeout {60000};
};
