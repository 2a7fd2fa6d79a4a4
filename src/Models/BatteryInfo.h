#pragma once

#include <QtGlobal>
#include <optional>

// The internal battery. Starts out present at 0 % so nothing treats the
// machine as battery-less before the first reading.
struct BatteryInfo {
    qint64 percentage = 0;
    bool isCharging = false;
    bool isPluggedIn = false;
    std::optional<qint64> minutesRemaining; // to full while charging, to empty otherwise
    std::optional<qint64> health; // maximum capacity as a percentage of the design capacity
    std::optional<qint64> cycleCount;
    bool isPresent = true;
};
