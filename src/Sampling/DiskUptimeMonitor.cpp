#include "Sampling/DiskUptimeMonitor.h"

#include <QFile>
#include <QStorageInfo>

DiskUptimeMonitor::DiskUptimeMonitor(const QString& rootPath, const QString& procRoot)
    : m_rootPath(rootPath)
    , m_procRoot(procRoot)
{
}

void DiskUptimeMonitor::sampleDisk()
{
    // The root file system is local, so statvfs answers at once.
    const QStorageInfo info(m_rootPath);
    if (!info.isValid() || !info.isReady() || info.bytesTotal() <= 0)
        return;
    m_disk.totalBytes = info.bytesTotal();
    // What an ordinary user may still write; the blocks reserved for root
    // are not free to them.
    m_disk.freeBytes = std::max<qint64>(info.bytesAvailable(), 0);
}

void DiskUptimeMonitor::sampleUptime()
{
    // /proc/uptime: seconds since boot, suspended time included, then idle time.
    QFile file(m_procRoot + QStringLiteral("/uptime"));
    if (!file.open(QIODevice::ReadOnly))
        return;
    bool ok = false;
    const double seconds = file.readAll().simplified().split(' ').value(0).toDouble(&ok);
    if (!ok || !(seconds > 0))
        return;
    m_uptimeSeconds = seconds;
}
