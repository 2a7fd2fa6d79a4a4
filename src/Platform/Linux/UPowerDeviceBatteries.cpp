/*
 * Turns one UPower enumeration into battery readings for accessories. list() asks a UPowerClient
 * for the devices on each call and hands them to the static accessoriesOf(), which filters and
 * converts them without touching the bus, so it can run on made-up device lists.
 */
#include "Platform/Linux/UPowerDeviceBatteries.h"

std::unique_ptr<DeviceBatteries> DeviceBatteries::createSystem()
{
    return std::make_unique<UPowerDeviceBatteries>(QDBusConnection::systemBus());
}

UPowerDeviceBatteries::UPowerDeviceBatteries(const QDBusConnection& connection)
    : m_connection(connection)
{
}

std::vector<AccessoryBatteryReading> UPowerDeviceBatteries::accessoriesOf(
    const std::vector<UPowerClient::Device>& devices)
{
    std::vector<AccessoryBatteryReading> result;
    for (const UPowerClient::Device& device : devices) {
        const QVariantMap& p = device.properties;
        // A missing key reads as an invalid QVariant, so toBool() gives false: a device without
        // PowerSupply stays in the running as an accessory.
        if (p.value(QStringLiteral("PowerSupply")).toBool())
            continue;
        const uint type = p.value(QStringLiteral("Type")).toUInt();
        if (type == UPowerClient::linePower)
            continue;
        if (p.contains(QStringLiteral("IsPresent")) && !p.value(QStringLiteral("IsPresent")).toBool())
            continue;
        // Some devices only report coarse levels (BatteryLevel) and leave
        // Percentage at 0; those say nothing usable here.
        if (!p.contains(QStringLiteral("Percentage")))
            continue;
        AccessoryBatteryReading reading;
        const QString model = p.value(QStringLiteral("Model")).toString().trimmed();
        // A blank or missing model leaves the name at its default, and the reading is still
        // listed.
        if (!model.isEmpty())
            reading.name = model;
        reading.percentage = p.value(QStringLiteral("Percentage")).toDouble();
        result.push_back(reading);
    }
    return result;
}

std::vector<AccessoryBatteryReading> UPowerDeviceBatteries::list() const
{
    // A failed enumeration and one without accessories both end as an empty list, so callers
    // cannot tell them apart.
    const std::optional<std::vector<UPowerClient::Device>> devices = UPowerClient(m_connection).devices();
    if (!devices)
        return {};
    return accessoriesOf(*devices);
}
