#pragma once

#include <chrono>
#include <functional>
#include <memory>

class QObject;
class Scheduler;
class TimerHandle;

// The repeating timer a connected store keeps for the whole run. The first
// fire comes one interval after start(), never at once; starting again
// replaces the running timer, so there is only ever one. stop() pauses it
// while the store's widget is placed nowhere, and start() brings it back.
class ConnectedTicker
{
public:
    explicit ConnectedTicker(Scheduler& scheduler);
    ~ConnectedTicker();

    void start(std::chrono::milliseconds interval, std::function<void()> action);
    void stop();
    // Runs while `enabled`, paused otherwise; a running ticker keeps its
    // rhythm. The action runs only while `owner` exists.
    void follow(bool enabled, std::chrono::milliseconds interval, QObject* owner, std::function<void()> action);
    bool isRunning() const;

private:
    Scheduler& m_scheduler;
    std::unique_ptr<TimerHandle> m_timer;
};
