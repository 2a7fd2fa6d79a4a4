#pragma once

#include "Platform/Scheduler.h"

// Timers backed by QTimer on the calling thread's event loop.
class QtScheduler : public Scheduler
{
public:
    std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> repeating(std::chrono::milliseconds interval, std::function<void()> callback) override;
};
