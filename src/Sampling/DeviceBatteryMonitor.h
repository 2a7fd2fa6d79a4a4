#pragma once

#include "Models/DeviceBattery.h"

#include <QList>
#include <QObject>
#include <functional>

class DeviceBatteries;

// The charge of the wireless accessories, merged into one list ordered by name.
// Holds no state between samples.
class DeviceBatteryMonitor
{
public:
    explicit DeviceBatteryMonitor(DeviceBatteries& source);

    // Blocking: asks the power service and waits. Run it off the main thread.
    QList<DeviceBattery> sample() const;

    // sample() on the thread pool; completion gets the list on context's
    // thread. A result overtaken by a later request's result is dropped, so
    // the last list delivered is always the newest one.
    void sampleAsync(QObject* context, std::function<void(const QList<DeviceBattery>&)> completion);

    // Names kept once (the first reading wins), percentages rounded and kept
    // within 1...100, sorted by name in code-point order after canonical
    // normalisation (upper case before lower case); equal names keep their order.
    static QList<DeviceBattery> merge(const QList<DeviceBattery>& readings);

private:
    static QList<DeviceBattery> collect(const DeviceBatteries& source);

    DeviceBatteries& m_source;
    std::shared_ptr<quint64> m_delivered = std::make_shared<quint64>(0);
    quint64 m_requested = 0;
};
