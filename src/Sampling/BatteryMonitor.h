#pragma once

#include "Models/BatteryInfo.h"

class PowerSources;

// The internal battery: charge, power state and time estimate from the power
// service, health and cycle count from the battery controller's counters.
class BatteryMonitor
{
public:
    explicit BatteryMonitor(PowerSources& sources);

    const BatteryInfo& info() const { return m_info; }

    void sample();
    // Takes in what the power service last said, without asking again: for
    // its change notices, which arrive between samples.
    void read();

private:
    void readHealth();

    PowerSources& m_sources;
    BatteryInfo m_info;
};
