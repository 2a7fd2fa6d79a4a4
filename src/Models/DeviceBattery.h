#pragma once

#include <QString>

// The charge of one wireless accessory.
struct DeviceBattery {
    QString name; // the product name as its source reports it
    qint64 percent = 0; // 1 to 100

    // Name of the symbol drawn beside the accessory, chosen from words in its name.
    QString symbol() const;

    bool operator==(const DeviceBattery& other) const { return name == other.name && percent == other.percent; }
};
