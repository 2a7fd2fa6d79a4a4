#pragma once

#include "Models/DiskInfo.h"

#include <QString>

// Space on the volume the system runs from, and the time since boot.
class DiskUptimeMonitor
{
public:
    // rootPath is "/" and procRoot "/proc" in the program.
    explicit DiskUptimeMonitor(
        const QString& rootPath = QStringLiteral("/"), const QString& procRoot = QStringLiteral("/proc"));

    const DiskInfo& disk() const { return m_disk; }
    double uptimeSeconds() const { return m_uptimeSeconds; }

    void sampleDisk();
    void sampleUptime();

private:
    QString m_rootPath;
    QString m_procRoot;
    DiskInfo m_disk;
    double m_uptimeSeconds = 0;
};
