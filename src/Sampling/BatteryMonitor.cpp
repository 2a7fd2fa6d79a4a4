#include "Sampling/BatteryMonitor.h"

#include "Platform/PowerSources.h"

#include <cmath>

BatteryMonitor::BatteryMonitor(PowerSources& sources)
    : m_sources(sources)
{
}

void BatteryMonitor::sample()
{
    // Ask for a fresh description for the next sample; this one uses what the
    // service last said (it also pushes changes as they happen).
    m_sources.refresh();
    read();
}

void BatteryMonitor::read()
{
    switch (m_sources.availability()) {
    case PowerSources::Availability::unknown:
        // No answer is not the same as "no battery": keep everything.
        return;
    case PowerSources::Availability::absent:
        m_info.isPresent = false;
        return;
    case PowerSources::Availability::present:
        break;
    }
    const std::optional<PowerSourceReading> reading = m_sources.internalBattery();
    if (!reading) {
        m_info.isPresent = false;
        return;
    }
    m_info.isPresent = true;
    if (std::isfinite(reading->percentage) && reading->percentage >= 0)
        m_info.percentage = qint64(std::round(std::min(reading->percentage, 100.0)));
    m_info.isPluggedIn = reading->isPluggedIn;
    m_info.isCharging = reading->isCharging;
    std::optional<qint64> seconds;
    if (m_info.isCharging && reading->secondsToFull && *reading->secondsToFull >= 0)
        seconds = reading->secondsToFull;
    else if (reading->secondsToEmpty && *reading->secondsToEmpty >= 0)
        seconds = reading->secondsToEmpty;
    m_info.minutesRemaining = seconds ? std::optional<qint64>(*seconds / 60) : std::nullopt;
    readHealth();
}

void BatteryMonitor::readHealth()
{
    const std::optional<BatteryRegistryReading> registry = m_sources.batteryRegistry();
    if (!registry)
        return;
    if (registry->cycleCount)
        m_info.cycleCount = registry->cycleCount;
    if (!registry->designCapacity || !registry->fullChargeCapacity)
        return;
    // Not capped: a new battery can hold more than it was designed for.
    // Whole-number arithmetic: 4100000 / 4000000 is 102.5 % exactly, which a
    // double division lands just below and would round down.
    const qint64 design = *registry->designCapacity;
    const qint64 full = *registry->fullChargeCapacity;
    if (design > 0 && full >= 0 && full <= std::numeric_limits<qint64>::max() / 200)
        m_info.health = (full * 200 + design) / (2 * design);
}
