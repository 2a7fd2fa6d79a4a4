#pragma once

#include <QDBusConnection>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <vector>

// Blocking questions to UPower. They wait for the service, so they are only
// asked from worker threads (a QDBusConnection may be used from any thread).
class UPowerClient
{
public:
    static inline const QString service = QStringLiteral("org.freedesktop.UPower");
    static inline const QString path = QStringLiteral("/org/freedesktop/UPower");
    static inline const QString interface = QStringLiteral("org.freedesktop.UPower");
    static inline const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");

    // UPower's device types as far as they matter here.
    enum DeviceType : uint { unknown = 0, linePower = 1, battery = 2 };
    // Device states.
    enum DeviceState : uint { charging = 1, discharging = 2, empty = 3, fullyCharged = 4 };

    struct Device {
        QString path;
        QVariantMap properties; // org.freedesktop.UPower.Device properties
    };

    explicit UPowerClient(const QDBusConnection& connection, int timeoutMs = 5000);

    // Every device with its properties; empty when the service cannot be asked.
    std::optional<std::vector<Device>> devices() const;
    // The daemon's OnBattery property.
    std::optional<bool> onBattery() const;

private:
    std::optional<QVariantMap> getAll(const QString& objectPath, const QString& iface) const;

    QDBusConnection m_connection;
    int m_timeoutMs;
};
