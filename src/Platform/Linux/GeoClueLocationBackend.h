#pragma once

#include "Platform/LocationProvider.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>
#include <chrono>
#include <optional>

class WakeNotifier;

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
//
// The service often answers nothing (no Wi-Fi data yet, its web lookup
// failing), so a request that ends without a fix is tried again by itself:
// after 30 s, then after twice as long each time up to half an hour, and at
// once when the computer wakes or the network comes up (NetworkManager's
// StateChanged reaching "connected", on the same bus). A refusal of access
// is not retried, and a fix ends the retrying.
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
    static inline const QString networkService = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString networkPath = QStringLiteral("/org/freedesktop/NetworkManager");
    // NMState: the network reaches beyond the local link.
    static constexpr uint networkConnectedGlobal = 70;

    // wake, when given, outlives the backend.
    explicit GeoClueLocationBackend(
        const QDBusConnection& bus, WakeNotifier* wake = nullptr, QObject* parent = nullptr);
    ~GeoClueLocationBackend() override;

    // How long a location request waits for its fix.
    void setFixTimeout(std::chrono::milliseconds timeout) { m_fixTimeout = timeout; }
    // The first and the longest wait before a failed request is tried again.
    void setRetryDelays(std::chrono::milliseconds first, std::chrono::milliseconds longest);
    // Whether a failed request waits to be tried again.
    bool retryPending() const { return m_retryTimer.isActive(); }

    AuthorizationStatus status() const override { return m_status; }
    void refreshStatus() override;
    void requestWhenInUseAuthorization() override;
    void requestLocation() override;
    bool serviceMissing() const override { return m_serviceMissing; }

    // The status a reply to GetClient stands for: a client object path is
    // access; AccessDenied is a refusal; a missing service, bus or method
    // means this system has no location service to ask; a reply that has not
    // come (time-out) decides nothing.
    static AuthorizationStatus statusForReply(const QDBusMessage& reply);
    // Whether that reply says the service is not there at all: not
    // installed (the bus cannot start it) or no bus.
    static bool serviceMissingFrom(const QDBusMessage& reply);

private Q_SLOTS:
    void takeLocationUpdate(const QDBusObjectPath& oldPath, const QDBusObjectPath& newPath);
    void takeNetworkState(uint state);

private:
    void ask();
    void take(quint64 generation, AuthorizationStatus answer, bool serviceMissing);
    void startClient(const QString& clientPath);
    void setClientProperty(const QString& name, const QVariant& value);
    void finishLocating(const std::optional<GeoCoordinate>& fix, const QString& failure);
    // A pending retry runs now, its wait starting again from the first.
    void retryNow();

    QDBusConnection m_bus;
    AuthorizationStatus m_status = AuthorizationStatus::notDetermined;
    bool m_serviceMissing = false;
    quint64 m_lastAsked = 0;
    quint64 m_lastTaken = 0;
    bool m_locating = false;
    QString m_clientPath;
    QTimer m_fixTimer;
    std::chrono::milliseconds m_fixTimeout {60000};
    // The request running now; answers to an earlier one are dropped.
    quint64 m_locateGeneration = 0;
    QTimer m_retryTimer;
    std::chrono::milliseconds m_firstRetry {30000};
    std::chrono::milliseconds m_longestRetry {30 * 60 * 1000};
    std::chrono::milliseconds m_nextRetry {30000};
    std::optional<uint> m_networkState;
};
