#include "Platform/Linux/UPowerPowerSources.h"

#include "Core/BackgroundJobs.h"

#include <QPointer>
#include <QtConcurrent>

namespace {

std::optional<qint64> positiveSeconds(const QVariant& value)
{
    // UPower reports 0 while it has no estimate.
    bool ok = false;
    const qint64 seconds = value.toLongLong(&ok);
    if (!ok || seconds <= 0)
        return std::nullopt;
    return seconds;
}

} // namespace

std::unique_ptr<PowerSources> PowerSources::createSystem(const QString& sysRoot)
{
    return std::make_unique<UPowerPowerSources>(QDBusConnection::systemBus(), sysRoot);
}

UPowerPowerSources::UPowerPowerSources(const QDBusConnection& connection, const QString& sysRoot, QObject* parent)
    : PowerSources(parent)
    , m_connection(connection)
    , m_sys(sysRoot)
{
    // An empty path matches every object of the service: the daemon and each device.
    m_connection.connect(UPowerClient::service, QString(), QStringLiteral("org.freedesktop.DBus.Properties"),
        QStringLiteral("PropertiesChanged"), this, SLOT(onPropertiesChanged()));
    refresh();
}

std::optional<BatteryRegistryReading> UPowerPowerSources::batteryRegistry() const
{
    return m_sys.internalBattery();
}

void UPowerPowerSources::onPropertiesChanged()
{
    refresh();
}

UPowerPowerSources::Snapshot UPowerPowerSources::snapshotOf(
    const std::optional<std::vector<UPowerClient::Device>>& devices, const std::optional<bool>& onBattery)
{
    Snapshot snapshot;
    if (!devices)
        return snapshot;
    snapshot.availability = Availability::absent;
    for (const UPowerClient::Device& device : *devices) {
        const QVariantMap& p = device.properties;
        if (p.value(QStringLiteral("Type")).toUInt() != UPowerClient::battery
            || !p.value(QStringLiteral("PowerSupply")).toBool())
            continue;
        // An empty bay reports a battery device that is not present.
        if (p.contains(QStringLiteral("IsPresent")) && !p.value(QStringLiteral("IsPresent")).toBool())
            continue;
        const uint state = p.value(QStringLiteral("State")).toUInt();
        PowerSourceReading reading;
        reading.percentage = p.value(QStringLiteral("Percentage")).toDouble();
        reading.isCharging = state == UPowerClient::charging;
        // The daemon knows about line power directly; without it, a battery
        // that charges or sits full is on the mains.
        reading.isPluggedIn
            = onBattery ? !*onBattery : (state == UPowerClient::charging || state == UPowerClient::fullyCharged);
        reading.secondsToFull = positiveSeconds(p.value(QStringLiteral("TimeToFull")));
        reading.secondsToEmpty = positiveSeconds(p.value(QStringLiteral("TimeToEmpty")));
        snapshot.availability = Availability::present;
        snapshot.reading = reading;
        break;
    }
    return snapshot;
}

void UPowerPowerSources::refresh()
{
    // One question at a time; a refresh asked for meanwhile runs after it.
    if (m_inFlight) {
        m_again = true;
        return;
    }
    m_inFlight = true;
    const quint64 generation = ++m_requested;
    QPointer<UPowerPowerSources> self(this);
    const QDBusConnection connection = m_connection;
    BackgroundJobs::pool().start([self, connection, generation] {
        const UPowerClient client(connection);
        const Snapshot snapshot = snapshotOf(client.devices(), client.onBattery());
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [self, generation, snapshot] {
                if (self)
                    self->apply(generation, snapshot);
            },
            Qt::QueuedConnection);
    });
}

void UPowerPowerSources::apply(quint64 generation, Snapshot snapshot)
{
    m_inFlight = false;
    // Without the daemon (not installed, not running) the kernel still
    // says whether there is a battery at all: a machine without one reads
    // as such instead of waiting for an answer that never comes.
    if (snapshot.availability == Availability::unknown && !m_sys.internalBattery())
        snapshot.availability = Availability::absent;
    if (generation > m_applied) {
        m_applied = generation;
        // A service that stopped answering leaves the last known battery in place.
        if (snapshot.availability != Availability::unknown || m_availability == Availability::unknown) {
            m_availability = snapshot.availability;
            m_reading = snapshot.reading;
            Q_EMIT changed();
        }
    }
    if (m_again) {
        m_again = false;
        refresh();
    }
}
