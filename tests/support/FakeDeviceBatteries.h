#pragma once

#include "Platform/DeviceBatteries.h"

// Accessory batteries set by the test.
class FakeDeviceBatteries : public DeviceBatteries
{
public:
    std::vector<AccessoryBatteryReading> readings;

    std::vector<AccessoryBatteryReading> list() const override { return readings; }
};
