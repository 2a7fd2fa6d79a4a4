#pragma once

#include "Models/SystemLoad.h"

#include <QString>
#include <array>
#include <optional>

// CPU share and memory use of the whole machine, from the kernel's counters
// in /proc. The first CPU sample only primes the tick counters; every later
// one averages over the time since the previous successful sample.
class SystemLoadMonitor
{
public:
    // Tick counters of the aggregate "cpu" line, in /proc/stat's column order:
    // user, nice, system, idle, iowait, irq, softirq, steal.
    using Ticks = std::array<quint64, 8>;

    // procRoot is "/proc" in the program; tests hand in a fixture folder.
    explicit SystemLoadMonitor(const QString& procRoot = QStringLiteral("/proc"));

    const SystemLoad& load() const { return m_load; }
    const std::optional<Ticks>& prevTicks() const { return m_prevTicks; }

    void sampleCPU();
    void sampleMemory();

    // The tick counters in procStat's text; empty when the "cpu" line is
    // missing or malformed.
    static std::optional<Ticks> parseTicks(const QByteArray& procStat);
    // Busy share of the ticks between two readings; empty when no tick passed.
    static std::optional<double> busyShare(const Ticks& previous, const Ticks& current);

private:
    std::optional<QByteArray> readFile(const QString& name) const;

    QString m_procRoot;
    SystemLoad m_load;
    std::optional<Ticks> m_prevTicks;
};
