/*
 * Turns raw accessory readings into a clean, sorted list. Both the blocking and the asynchronous
 * path run through collect(), which rounds the readings and passes them to merge(). The
 * asynchronous path numbers its requests and compares the numbers on delivery.
 */
#include "Sampling/DeviceBatteryMonitor.h"

#include "Core/BackgroundJobs.h"
#include "Platform/DeviceBatteries.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSet>
#include <QThreadPool>
#include <algorithm>
#include <cmath>

DeviceBatteryMonitor::DeviceBatteryMonitor(DeviceBatteries& source)
    : m_source(source)
{
}

QList<DeviceBattery> DeviceBatteryMonitor::merge(const QList<DeviceBattery>& readings)
{
    QList<DeviceBattery> kept;
    QSet<QString> seen;
    for (const DeviceBattery& reading : readings) {
        // Checked before the name is marked as seen, so a reading of 0 does not block a later
        // valid one of the same name.
        if (reading.percent < 1 || reading.percent > 100)
            continue;
        if (seen.contains(reading.name))
            continue;
        seen.insert(reading.name);
        kept.append(reading);
    }
    std::stable_sort(kept.begin(), kept.end(), [](const DeviceBattery& a, const DeviceBattery& b) {
        // Comparing QString directly would order by UTF-16 units, which puts surrogate pairs
        // before U+E000 to U+FFFF.
        return a.name.normalized(QString::NormalizationForm_C).toUcs4()
            < b.name.normalized(QString::NormalizationForm_C).toUcs4();
    });
    return kept;
}

QList<DeviceBattery> DeviceBatteryMonitor::sample() const
{
    return collect(m_source);
}

QList<DeviceBattery> DeviceBatteryMonitor::collect(const DeviceBatteries& source)
{
    QList<DeviceBattery> readings;
    for (const AccessoryBatteryReading& reading : source.list()) {
        // Converting NaN or infinity to an integer is undefined.
        if (!std::isfinite(reading.percentage))
            continue;
        // Nameless accessories share one fallback name, so merge() keeps only the first of them.
        readings.append(
            DeviceBattery {reading.name.value_or(QStringLiteral("Device")), qint64(std::round(reading.percentage))});
    }
    return merge(readings);
}

void DeviceBatteryMonitor::sampleAsync(QObject* context, std::function<void(const QList<DeviceBattery>&)> completion)
{
    const quint64 generation = ++m_requested;
    QPointer<QObject> target(context);
    std::shared_ptr<quint64> delivered = m_delivered;
    // The source outlives the monitor and is safe to ask from any thread.
    const DeviceBatteries* source = &m_source;
    // The job captures no this, and the shared counter stays alive with it, so the monitor may be
    // destroyed meanwhile.
    BackgroundJobs::pool().start([source, target, delivered, generation, completion] {
        const QList<DeviceBattery> list = collect(*source);
        // Hand over through the application object: context may be gone by
        // now, which only the main thread can tell safely.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [target, delivered, generation, completion, list] {
                // If request 2 arrives first, delivered becomes 2 and request 1 is dropped.
                if (!target || generation <= *delivered)
                    return;
                *delivered = generation;
                completion(list);
            },
            Qt::QueuedConnection);
    });
}
