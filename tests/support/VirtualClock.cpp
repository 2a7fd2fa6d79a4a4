#include "support/VirtualClock.h"

#include <limits>

struct VirtualClock::Timer {
    quint64 id = 0;
    qint64 due = 0;
    qint64 interval = 0;
    bool repeating = false;
    bool active = true;
    std::function<void()> callback;
};

class VirtualTimerHandle : public TimerHandle
{
public:
    VirtualTimerHandle(VirtualClock* clock, std::shared_ptr<VirtualClock::Timer> timer)
        : m_clock(clock)
        , m_timer(std::move(timer))
    {
    }
    ~VirtualTimerHandle() override { cancel(); }
    void cancel() override
    {
        if (m_timer->active) {
            m_timer->active = false;
            m_clock->m_timers.erase(m_timer->id);
        }
    }
    bool isActive() const override { return m_timer->active; }

private:
    VirtualClock* m_clock;
    std::shared_ptr<VirtualClock::Timer> m_timer;
};

VirtualClock::VirtualClock(const QDateTime& start)
    : m_wallAtZero(start)
{
}

VirtualClock::~VirtualClock()
{
    // Handles may outlive the clock; they must then find nothing to cancel.
    for (auto& [id, timer] : m_timers)
        timer->active = false;
}

QDateTime VirtualClock::now() const
{
    return m_wallAtZero.addMSecs(m_monotonicMs);
}

std::unique_ptr<TimerHandle> VirtualClock::singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
{
    auto timer = std::make_shared<Timer>();
    timer->id = m_nextId++;
    timer->due = m_monotonicMs + delay.count();
    timer->callback = std::move(callback);
    m_timers.emplace(timer->id, timer);
    return std::make_unique<VirtualTimerHandle>(this, timer);
}

std::unique_ptr<TimerHandle> VirtualClock::repeating(std::chrono::milliseconds interval, std::function<void()> callback)
{
    auto timer = std::make_shared<Timer>();
    timer->id = m_nextId++;
    timer->interval = std::max<qint64>(1, interval.count());
    timer->due = m_monotonicMs + timer->interval;
    timer->repeating = true;
    timer->callback = std::move(callback);
    m_timers.emplace(timer->id, timer);
    return std::make_unique<VirtualTimerHandle>(this, timer);
}

void VirtualClock::advance(std::chrono::milliseconds by)
{
    const qint64 end = m_monotonicMs + by.count();
    for (;;) {
        std::shared_ptr<Timer> next;
        for (const auto& [id, timer] : m_timers) {
            if (timer->due <= end && (!next || timer->due < next->due))
                next = timer;
        }
        if (!next)
            break;
        m_monotonicMs = next->due;
        if (next->repeating) {
            next->due += next->interval;
        } else {
            next->active = false;
            m_timers.erase(next->id);
        }
        auto callback = next->callback;
        callback();
    }
    m_monotonicMs = end;
}

void VirtualClock::setWallClock(const QDateTime& now)
{
    m_wallAtZero = now.addMSecs(-m_monotonicMs);
}

int VirtualClock::pendingTimers() const
{
    return int(m_timers.size());
}
