#include "Platform/Linux/SysPowerSupply.h"

#include <QDir>
#include <QFile>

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
    const QStringList entries = QDir(m_folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::System, QDir::Name);
    for (const QString& entry : entries) {
        const QString base = m_folder + QLatin1Char('/') + entry + QLatin1Char('/');
        if (readText(base + QStringLiteral("type")) != QLatin1String("Battery"))
            continue;
        if (readText(base + QStringLiteral("scope")) == QLatin1String("Device"))
            continue;
        BatteryRegistryReading reading;
        reading.cycleCount = readInteger(base + QStringLiteral("cycle_count"));
        // Drivers report either energy (µWh) or charge (µAh); both pairs give
        // the same ratio, but the two kinds must not be mixed.
        const std::optional<qint64> energyDesign = readInteger(base + QStringLiteral("energy_full_design"));
        const std::optional<qint64> energyFull = readInteger(base + QStringLiteral("energy_full"));
        if (energyDesign && energyFull) {
            reading.designCapacity = energyDesign;
            reading.fullChargeCapacity = energyFull;
        } else {
            reading.designCapacity = readInteger(base + QStringLiteral("charge_full_design"));
            reading.fullChargeCapacity = readInteger(base + QStringLiteral("charge_full"));
        }
        return reading;
    }
    return std::nullopt;
}
