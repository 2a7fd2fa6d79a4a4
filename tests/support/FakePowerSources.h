#pragma once

#include "Platform/PowerSources.h"

// Power sources set by the test.
class FakePowerSources : public PowerSources
{
    Q_OBJECT
public:
    Availability currentAvailability = Availability::present;
    std::optional<PowerSourceReading> reading;
    std::optional<BatteryRegistryReading> registry;
    int refreshes = 0;

    Availability availability() const override { return currentAvailability; }
    std::optional<PowerSourceReading> internalBattery() const override { return reading; }
    std::optional<BatteryRegistryReading> batteryRegistry() const override { return registry; }
    void refresh() override { ++refreshes; }
};
