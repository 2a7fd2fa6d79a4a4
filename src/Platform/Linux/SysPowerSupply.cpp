#include "Platform/Linux/SysPowerSupply.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <vector>

namespace {

QString readText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.read(256)).trimmed();
}

std::optional<qint64> readInteger(const QString& path)
{
    bool ok = false;
    const qint64 value = readText(path).toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

} // namespace

SysPowerSupply::SysPowerSupply(const QString& sysRoot)
    : m_folder(sysRoot + QStringLiteral("/class/power_supply"))
{
}

std::optional<BatteryRegistryReading> SysPowerSupply::internalBattery() const
{
    struct Battery {
        std::optional<qint64> cycles;
        std::optional<qint64> energyDesign;
        std::optional<qint64> energyFull;
        std::optional<qint64> chargeDesign;
        std::optional<qint64> chargeFull;
    };
    std::vector<Battery> batteries;
    const QStringList entries = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        const QString base = m_folder + QLatin1Char('/') + entry + QLatin1Char('/');
        if (readText(base + QStringLiteral("type")) != QLatin1String("Battery"))
            continue;
        if (readText(base + QStringLiteral("scope")) == QLatin1String("Device"))
            continue;
        batteries.push_back({readInteger(base + QStringLiteral("cycle_count")),
            readInteger(base + QStringLiteral("energy_full_design")), readInteger(base + QStringLiteral("energy_full")),
            readInteger(base + QStringLiteral("charge_full_design")),
            readInteger(base + QStringLiteral("charge_full"))});
    }
    if (batteries.empty())
        return std::nullopt;
    // Drivers report either energy (µWh) or charge (µAh); both pairs give
    // the same ratio, but the two kinds must not be mixed. Two batteries
    // (a laptop's internal and its swappable one) are one store: their
    // capacities add up when all report the same kind, and the worn one's
    // cycles are the count shown.
    const auto all = [&batteries](auto has) { return std::all_of(batteries.begin(), batteries.end(), has); };
    const bool energy = all([](const Battery& b) { return b.energyDesign && b.energyFull; });
    const bool charge = !energy && all([](const Battery& b) { return b.chargeDesign && b.chargeFull; });
    const std::vector<Battery> counted = energy || charge ? batteries : std::vector<Battery> {batteries.front()};
    BatteryRegistryReading reading;
    for (const Battery& battery : counted) {
        if (battery.cycles)
            reading.cycleCount = std::max(reading.cycleCount.value_or(0), *battery.cycles);
        const bool useEnergy = energy || (!charge && battery.energyDesign && battery.energyFull);
        const std::optional<qint64> design = useEnergy ? battery.energyDesign : battery.chargeDesign;
        const std::optional<qint64> full = useEnergy ? battery.energyFull : battery.chargeFull;
        if (design)
            reading.designCapacity = reading.designCapacity.value_or(0) + *design;
        if (full)
            reading.fullChargeCapacity = reading.fullChargeCapacity.value_or(0) + *full;
    }
    return reading;
}
