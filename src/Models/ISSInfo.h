#pragma once

#include <QString>
#include <optional>

// Where the space station is now.
struct ISSInfo {
    std::optional<QString> place;
    std::optional<double> distanceKm; // from the user's location, when known
    double altitudeKm = 0;

    bool operator==(const ISSInfo&) const = default;
};
