#include "Sampling/NetworkMonitor.h"

#include "Core/TimeSpan.h"
#include "Platform/Clock.h"
#include "Platform/WiFi.h"

#include <QDir>
#include <QFile>

namespace {

std::optional<quint64> readCounter(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    bool ok = false;
    const quint64 value = file.readAll().trimmed().toULongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

NetworkMonitor::NetworkMonitor(Clock& clock, WiFi* wifi, const QString& sysRoot)
    : m_clock(clock)
    , m_wifi(wifi)
    , m_sysRoot(sysRoot)
    , m_prevDate(clock.now())
{
}

bool NetworkMonitor::isPhysicalInterface(const QString& name)
{
    return name.startsWith(QLatin1String("en")) || name.startsWith(QLatin1String("eth"))
        || name.startsWith(QLatin1String("wl"));
}

std::optional<std::pair<quint64, quint64>> NetworkMonitor::totalBytes() const
{
    const QString netFolder = m_sysRoot + QStringLiteral("/class/net");
    QDir dir(netFolder);
    if (!dir.exists() || !dir.isReadable())
        return std::nullopt;
    // The entries are symbolic links to the device folders.
    const QStringList names = dir.entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    quint64 up = 0;
    quint64 down = 0;
    for (const QString& name : names) {
        if (!isPhysicalInterface(name))
            continue;
        const QString statistics = netFolder + QLatin1Char('/') + name + QStringLiteral("/statistics/");
        // An interface that vanished between the listing and the read adds nothing.
        up += readCounter(statistics + QStringLiteral("tx_bytes")).value_or(0);
        down += readCounter(statistics + QStringLiteral("rx_bytes")).value_or(0);
    }
    return std::make_pair(up, down);
}

void NetworkMonitor::sample()
{
    // A failed listing keeps the previous totals and time: counting it as 0
    // would make the next good sample measure everything since boot as one
    // burst of traffic.
    if (const std::optional<std::pair<quint64, quint64>> totals = totalBytes()) {
        const QDateTime now = m_clock.now();
        const double dt = TimeSpan::seconds(m_prevDate, now);
        if (m_primed && dt > 0) {
            // A total that fell (an interface went away, a counter was reset)
            // gives 0 rather than a negative rate.
            const double upDelta = double(qint64(totals->first - m_prevUp));
            const double downDelta = double(qint64(totals->second - m_prevDown));
            m_throughput.uploadBytesPerSec = std::max(upDelta / dt, 0.0);
            m_throughput.downloadBytesPerSec = std::max(downDelta / dt, 0.0);
        }
        m_prevUp = totals->first;
        m_prevDown = totals->second;
        m_prevDate = now;
        m_primed = true;
    }
    if (m_wifi) {
        m_throughput.ssid = m_wifi->ssid();
        // A layer that hears of changes itself is not asked on every tick:
        // each question is a round of bus calls on a worker thread.
        if (!m_wifi->watchesChanges())
            m_wifi->refresh();
    }
}
