#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

// One wireless accessory's battery as the power service lists it.
struct AccessoryBatteryReading {
    std::optional<QString> name; // product name; absent when the device reports none
    double percentage = 0; // 0...100
};

// Batteries of accessories (mice, keyboards, headsets, pens, game pads...).
class DeviceBatteries
{
public:
    virtual ~DeviceBatteries() = default;

    // Blocking (it waits for the power service): call it from a worker
    // thread. Empty when the service cannot be asked.
    virtual std::vector<AccessoryBatteryReading> list() const = 0;

    // UPower on the system bus.
    static std::unique_ptr<DeviceBatteries> createSystem();
};
