#pragma once

#include "Platform/Scheduler.h"

#include <Qt>

// Timers backed by QTimer on the calling thread's event loop.
class QtScheduler : public Scheduler
{
public:
    std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> repeating(std::chrono::milliseconds interval, std::function<void()> callback) override;

    // Repeating timers of whole seconds fire together on the second, so the
    // samplers' ticks and other periodic checks share one wake-up instead of
    // each waking the program at its own phase. Everything else (delays
    // measured from an event, animation steps) stays exact.
    static Qt::TimerType timerTypeFor(std::chrono::milliseconds interval, bool repeating);
};
