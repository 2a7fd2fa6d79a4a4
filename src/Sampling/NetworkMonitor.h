#pragma once

#include "Models/NetworkThroughput.h"

#include <QDateTime>
#include <QString>
#include <optional>
#include <utility>

class Clock;
class WiFi;

// Upload and download rates over the physical network interfaces (names
// beginning with "en", "eth" or "wl": wired Ethernet and Wi-Fi), from the
// byte counters under /sys/class/net, plus the Wi-Fi network name.
class NetworkMonitor
{
public:
    // sysRoot is "/sys" in the program. wifi may be null (no name then).
    NetworkMonitor(Clock& clock, WiFi* wifi, const QString& sysRoot = QStringLiteral("/sys"));

    const NetworkThroughput& throughput() const { return m_throughput; }

    void sample();

    // Sent and received byte totals over the physical interfaces; empty when
    // the interface folder cannot be listed.
    std::optional<std::pair<quint64, quint64>> totalBytes() const;
    static bool isPhysicalInterface(const QString& name);

private:
    Clock& m_clock;
    WiFi* m_wifi;
    QString m_sysRoot;
    NetworkThroughput m_throughput;
    quint64 m_prevUp = 0;
    quint64 m_prevDown = 0;
    QDateTime m_prevDate;
    bool m_primed = false;
};
