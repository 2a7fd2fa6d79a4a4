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

UPowerPowerSources::Combined UPowerPowerSources::combine(const std::vector<const QVariantMap*>& batteries)
{
    Combined combined;
    if (batteries.size() == 1) {
        const QVariantMap& p = *batteries.front();
        combined.percentage = p.value(QStringLiteral("Percentage")).toDouble();
        combined.state = p.value(QStringLiteral("State")).toUInt();
        combined.secondsToFull = positiveSeconds(p.value(QStringLiteral("TimeToFull")));
        combined.secondsToEmpty = positiveSeconds(p.value(QStringLiteral("TimeToEmpty")));
        return combined;
    }
    // As the desktop's battery indicator (UPower's display device) shows
    // several batteries: one store of energy, charging when any battery
    // charges, discharging when any discharges, full only when all are.
    double energy = 0;
    double energyFull = 0;
    double rate = 0;
    double percentages = 0;
    bool energyKnown = true;
    bool allFull = true;
    bool anyCharging = false;
    bool anyDischarging = false;
    for (const QVariantMap* battery : batteries) {
        const QVariantMap& p = *battery;
        const double full = p.value(QStringLiteral("EnergyFull")).toDouble();
        energyKnown = energyKnown && full > 0;
        energy += p.value(QStringLiteral("Energy")).toDouble();
        energyFull += full;
        rate += std::abs(p.value(QStringLiteral("EnergyRate")).toDouble());
        percentages += p.value(QStringLiteral("Percentage")).toDouble();
        const uint state = p.value(QStringLiteral("State")).toUInt();
        anyCharging = anyCharging || state == UPowerClient::charging;
        anyDischarging = anyDischarging || state == UPowerClient::discharging;
        allFull = allFull && state == UPowerClient::fullyCharged;
    }
    combined.state = anyCharging ? UPowerClient::charging
        : anyDischarging         ? UPowerClient::discharging
        : allFull                ? UPowerClient::fullyCharged
                                 : batteries.front()->value(QStringLiteral("State")).toUInt();
    if (!energyKnown) {
        // Without capacities the batteries weigh the same.
        combined.percentage = percentages / double(batteries.size());
        return combined;
    }
    combined.percentage = std::clamp(100.0 * energy / energyFull, 0.0, 100.0);
    if (rate > 0) {
        if (combined.state == UPowerClient::discharging)
            combined.secondsToEmpty = qint64(3600.0 * energy / rate);
        else if (combined.state == UPowerClient::charging && energyFull > energy)
            combined.secondsToFull = qint64(3600.0 * (energyFull - energy) / rate);
    }
    return combined;
}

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
    std::vector<const QVariantMap*> batteries;
    for (const UPowerClient::Device& device : *devices) {
        const QVariantMap& p = device.properties;
        if (p.value(QStringLiteral("Type")).toUInt() != UPowerClient::battery
            || !p.value(QStringLiteral("PowerSupply")).toBool())
            continue;
        // An empty bay reports a battery device that is not present.
        if (p.contains(QStringLiteral("IsPresent")) && !p.value(QStringLiteral("IsPresent")).toBool())
            continue;
        batteries.push_back(&p);
    }
    if (batteries.empty())
        return snapshot;
    const Combined combined = combine(batteries);
    PowerSourceReading reading;
    reading.percentage = combined.percentage;
    reading.isCharging = combined.state == UPowerClient::charging;
    // The daemon knows about line power directly; without it, a battery
    // that charges or sits full is on the mains.
    reading.isPluggedIn = onBattery
        ? !*onBattery
        : (combined.state == UPowerClient::charging || combined.state == UPowerClient::fullyCharged);
    reading.secondsToFull = combined.secondsToFull;
    reading.secondsToEmpty = combined.secondsToEmpty;
    snapshot.availability = Availability::present;
    snapshot.reading = reading;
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
