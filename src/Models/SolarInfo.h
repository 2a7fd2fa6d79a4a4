#pragma once

#include <QDateTime>
#include <optional>

struct SolarInfo {
    std::optional<QDateTime> sunrise;
    std::optional<QDateTime> sunset;
    double daylightFraction = 0; // 0...1 for the moment it was computed
};
