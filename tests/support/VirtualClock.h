#pragma once

#include "Platform/Clock.h"
#include "Platform/Scheduler.h"

#include <QDateTime>
#include <map>
#include <memory>

// A clock and scheduler for tests: time stands still until advance() moves it,
// and every timer due on the way fires in deadline order (ties in the order
// they were scheduled), with now() set to the timer's deadline while it runs.
class VirtualClock : public Clock, public Scheduler
{
public:
    explicit VirtualClock(const QDateTime& start = QDateTime(QDate(2026, 3, 2), QTime(9, 0)));
    ~VirtualClock() override;

    QDateTime now() const override;
    qint64 monotonicMs() const override { return m_monotonicMs; }

    std::unique_ptr<TimerHandle> singleShot(std::chrono::milliseconds delay, std::function<void()> callback) override;
    std::unique_ptr<TimerHandle> repeating(std::chrono::milliseconds interval, std::function<void()> callback) override;

    // Moves time forward, firing what falls due.
    void advance(std::chrono::milliseconds by);
    // Jumps the wall clock without firing anything or moving the monotonic
    // clock, like a suspend or a clock change.
    void setWallClock(const QDateTime& now);

    int pendingTimers() const;

private:
    struct Timer;
    friend class VirtualTimerHandle;

    QDateTime m_wallAtZero;
    qint64 m_monotonicMs = 0;
    quint64 m_nextId = 1;
    std::map<quint64, std::shared_ptr<Timer>> m_timers;
};
