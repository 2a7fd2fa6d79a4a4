#pragma once

#include "Platform/WiFi.h"

#include <QDBusConnection>
#include <QDBusMessage>

// The joined Wi-Fi network from NetworkManager: the first Wi-Fi device with
// an active access point, and that access point's SSID. Asked on a worker
// thread; a reply older than the last one applied is dropped. Asked again
// when the service says the joined network may have changed, or comes and
// goes, rather than on every sample.
class NetworkManagerWiFi : public WiFi
{
    Q_OBJECT
public:
    static inline const QString service = QStringLiteral("org.freedesktop.NetworkManager");
    static inline const QString path = QStringLiteral("/org/freedesktop/NetworkManager");

    explicit NetworkManagerWiFi(const QDBusConnection& connection, QObject* parent = nullptr);

    std::optional<QString> ssid() const override { return m_ssid; }
    void refresh() override;
    bool watchesChanges() const override { return m_watching; }

    // Blocking: what the service says now. The outer optional is empty when
    // the service could not be asked.
    static std::optional<std::optional<QString>> query(const QDBusConnection& connection, int timeoutMs = 5000);

private Q_SLOTS:
    void propertiesChanged(const QDBusMessage& message);

private:
    void apply(quint64 generation, const std::optional<std::optional<QString>>& answer);
    void askAgain();

    QDBusConnection m_connection;
    std::optional<QString> m_ssid;
    quint64 m_requested = 0;
    quint64 m_applied = 0;
    bool m_inFlight = false;
    bool m_watching = false;
    // A change was announced while a question was out: its answer may be older.
    bool m_askAgain = false;
};
