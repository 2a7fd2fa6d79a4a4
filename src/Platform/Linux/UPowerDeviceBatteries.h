#pragma once

#include "Platform/DeviceBatteries.h"
#include "Platform/Linux/UPowerClient.h"

#include <QDBusConnection>

// Accessory batteries from UPower: every device that does not power the
// computer (PowerSupply false) and is not line power, with its model name and
// percentage. Devices that report no charge level are skipped.
class UPowerDeviceBatteries : public DeviceBatteries
{
public:
    explicit UPowerDeviceBatteries(const QDBusConnection& connection);

    std::vector<AccessoryBatteryReading> list() const override;

    // Pure selection over one enumeration, for tests.
    static std::vector<AccessoryBatteryReading> accessoriesOf(const std::vector<UPowerClient::Device>& devices);

private:
    QDBusConnection m_connection;
};
