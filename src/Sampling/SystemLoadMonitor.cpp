#include "Sampling/SystemLoadMonitor.h"

#include <QFile>
#include <QList>

namespace {

// /proc/meminfo reports kB (kibibytes): "MemTotal:       16314372 kB".
std::optional<quint64> meminfoBytes(const QByteArray& text, const QByteArray& field)
{
    for (const QByteArray& line : text.split('\n')) {
        if (!line.startsWith(field + ':'))
            continue;
        const QList<QByteArray> parts = line.mid(field.size() + 1).simplified().split(' ');
        bool ok = false;
        const quint64 kib = parts.value(0).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        return kib * 1024;
    }
    return std::nullopt;
}

} // namespace

SystemLoadMonitor::SystemLoadMonitor(const QString& procRoot)
    : m_procRoot(procRoot)
{
    // The physical memory is read once; it does not change while we run.
    if (const std::optional<QByteArray> meminfo = readFile(QStringLiteral("meminfo")))
        m_load.memoryTotalBytes = meminfoBytes(*meminfo, "MemTotal").value_or(0);
}

std::optional<QByteArray> SystemLoadMonitor::readFile(const QString& name) const
{
    // /proc files report a size of 0, so read until the end rather than by size.
    QFile file(m_procRoot + QLatin1Char('/') + name);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

std::optional<SystemLoadMonitor::Ticks> SystemLoadMonitor::parseTicks(const QByteArray& procStat)
{
    for (const QByteArray& line : procStat.split('\n')) {
        if (!line.startsWith("cpu "))
            continue;
        const QList<QByteArray> fields = line.simplified().split(' ');
        // Kernels before 2.6.11 lack steal; older ones lack iowait/irq/softirq
        // too. Columns a kernel does not report count as 0.
        if (fields.size() < 5)
            return std::nullopt;
        Ticks ticks {};
        for (int i = 0; i < int(ticks.size()) && i + 1 < fields.size(); ++i) {
            bool ok = false;
            ticks[i] = fields[i + 1].toULongLong(&ok);
            if (!ok)
                return std::nullopt;
        }
        return ticks;
    }
    return std::nullopt;
}

std::optional<double> SystemLoadMonitor::busyShare(const Ticks& previous, const Ticks& current)
{
    // Unsigned subtraction wraps, so a counter that passed its maximum still
    // gives its true small delta.
    Ticks delta {};
    for (size_t i = 0; i < delta.size(); ++i)
        delta[i] = current[i] - previous[i];
    enum { user, nice, system, idle, iowait, irq, softirq, steal };
    // Waiting for I/O is idle time: the CPU could run something else. Guest
    // time is already part of user and nice, so it is not added again.
    const double busy = double(delta[user]) + double(delta[nice]) + double(delta[system]) + double(delta[irq])
        + double(delta[softirq]) + double(delta[steal]);
    const double total = busy + double(delta[idle]) + double(delta[iowait]);
    if (!(total > 0))
        return std::nullopt;
    const double share = busy / total;
    if (!(share >= 0))
        return 0.0;
    return std::min(share, 1.0);
}

void SystemLoadMonitor::sampleCPU()
{
    const std::optional<QByteArray> text = readFile(QStringLiteral("stat"));
    if (!text)
        return;
    const std::optional<Ticks> ticks = parseTicks(*text);
    if (!ticks)
        return;
    if (m_prevTicks) {
        if (const std::optional<double> share = busyShare(*m_prevTicks, *ticks))
            m_load.cpuUsage = *share;
    }
    m_prevTicks = ticks;
}

void SystemLoadMonitor::sampleMemory()
{
    const std::optional<QByteArray> text = readFile(QStringLiteral("meminfo"));
    if (!text)
        return;
    // "Used" is memory that programs cannot get without something being
    // swapped out or dropped: MemTotal minus MemAvailable (the kernel's own
    // estimate of free memory plus the page cache and reclaimable slab it can
    // give back at once). Counting the cache as used would show a full bar on
    // every machine that has been up a while.
    const std::optional<quint64> total = meminfoBytes(*text, "MemTotal");
    const std::optional<quint64> available = meminfoBytes(*text, "MemAvailable");
    if (!total || !available)
        return;
    const quint64 used = *available < *total ? *total - *available : 0;
    m_load.memoryUsedBytes = used;
    if (m_load.memoryTotalBytes != 0)
        m_load.memoryPressure = std::min(double(used) / double(m_load.memoryTotalBytes), 1.0);
}
