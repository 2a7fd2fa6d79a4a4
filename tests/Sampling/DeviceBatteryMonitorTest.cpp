/*
 * Tests how readings from a fake source become the list of device batteries, by the direct call
 * and by the asynchronous one. The direct call returns the merged list at once. The asynchronous
 * one works through the background pool and delivers on the main thread, so those checks first
 * wait for the pool and then run the event loop.
 */
#include "Sampling/DeviceBatteryMonitor.h"
#include "Core/BackgroundJobs.h"
#include "support/FakeDeviceBatteries.h"
#include "support/WaitUntil.h"

#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Writes each entry as "Mouse=81", so that names, values and order are compared in one go.
QStringList describe(const QList<DeviceBattery>& list)
{
    QStringList texts;
    for (const DeviceBattery& battery : list)
        texts.append(battery.name + QLatin1Char('=') + QString::number(battery.percent));
    return texts;
}

} // namespace

// Names are compared with their case, so "mouse" and "Mouse" both stay, while the second "Mouse"
// with 20 gives way to the first. A little above the range is still accepted, as 100.4 rounds to
// 100, but 101 and the not-a-number value are dropped.
TEST(DeviceBatteryMonitor, MergesRoundsFiltersAndSorts)
{
    FakeDeviceBatteries source;
    source.readings = {
        {QStringLiteral("mouse"), 40},
        {QStringLiteral("Mouse"), 80.5}, // rounds half away from zero
        {std::nullopt, 55}, // no model name
        {QStringLiteral("Keyboard"), 0}, // empty or unknown: left out
        {QStringLiteral("Pen"), 100.4},
        {QStringLiteral("Headset"), 101}, // out of range
        {QStringLiteral("Mouse"), 20}, // the same name again: the first wins
        {QStringLiteral("Pad"), std::numeric_limits<double>::quiet_NaN()},
    };
    DeviceBatteryMonitor monitor(source);
    EXPECT_EQ(describe(monitor.sample()), QStringList({"Device=55", "Mouse=81", "Pen=100", "mouse=40"}))
        << "upper case sorts before lower case";

    source.readings.clear();
    EXPECT_TRUE(monitor.sample().isEmpty());
}

TEST(DeviceBatteryMonitor, AsyncDeliversOnTheMainThreadNewestLast)
{
    FakeDeviceBatteries source;
    source.readings = {{QStringLiteral("Keyboard"), 60}};
    DeviceBatteryMonitor monitor(source);
    QObject context;
    QList<QList<DeviceBattery>> delivered;
    // Three requests without a wait between them may be answered one by one or together, so the
    // number of answers is only bounded: at least one, at most three.
    for (int i = 0; i < 3; ++i)
        monitor.sampleAsync(&context, [&](const QList<DeviceBattery>& list) {
            EXPECT_EQ(QThread::currentThread(), qApp->thread());
            delivered.append(list);
        });
    ASSERT_TRUE(waitUntil([&] { return !delivered.isEmpty(); }));
    BackgroundJobs::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_LE(delivered.size(), 3);
    EXPECT_EQ(describe(delivered.constLast()), QStringList({"Keyboard=60"}));

    // Gone before the answer: nothing is called.
    bool called = false;
    {
        // No events are processed inside this block, so the context is gone before an answer can
        // be delivered to it.
        QObject shortLived;
        monitor.sampleAsync(&shortLived, [&](const QList<DeviceBattery>&) { called = true; });
    }
    BackgroundJobs::pool().waitForDone();
    QCoreApplication::processEvents();
    EXPECT_FALSE(called);
}
