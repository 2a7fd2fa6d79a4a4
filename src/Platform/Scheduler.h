#pragma once

#include <chrono>
#include <functional>
#include <memory>

// A scheduled callback. Destroying the handle cancels it, so an owner that
// holds its timers as members never gets called after it is gone.
class TimerHandle
{
public:
    virtual ~TimerHandle() = default;
    virtual void cancel() = 0;
    virtual bool isActive() const = 0;
};

// Timers on the main thread's event loop. The program uses
// Scheduler::system() (QTimer underneath); tests use a virtual scheduler that
// fires due callbacks in order as its clock is advanced.
class Scheduler
{
public:
    virtual ~Scheduler() = default;

    virtual std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
        = 0;
    // Fires every interval until cancelled; a slow callback does not make
    // ticks pile up.
    virtual std::unique_ptr<TimerHandle> repeating(std::chrono::milliseconds interval, std::function<void()> callback)
        = 0;

    static Scheduler& system();
};
