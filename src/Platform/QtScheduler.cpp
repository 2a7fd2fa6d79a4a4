#include "Platform/QtScheduler.h"

#include <QTimer>

namespace {

class QtTimerHandle : public TimerHandle
{
public:
    QtTimerHandle(std::chrono::milliseconds interval, bool repeating, std::function<void()> callback)
        : m_callback(std::move(callback))
    {
        m_timer.setTimerType(QtScheduler::timerTypeFor(interval, repeating));
        m_timer.setSingleShot(!repeating);
        m_timer.setInterval(interval);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            // Copy first: the callback may destroy this handle.
            auto run = m_callback;
            run();
        });
        m_timer.start();
    }

    void cancel() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_callback;
};

} // namespace

Qt::TimerType QtScheduler::timerTypeFor(std::chrono::milliseconds interval, bool repeating)
{
    using namespace std::chrono_literals;
    if (repeating && interval >= 1s && interval % 1s == 0ms)
        return Qt::VeryCoarseTimer;
    return Qt::PreciseTimer;
}

std::unique_ptr<TimerHandle> QtScheduler::singleShot(std::chrono::milliseconds delay, std::function<void()> callback)
{
    return std::make_unique<QtTimerHandle>(delay, false, std::move(callback));
}

std::unique_ptr<TimerHandle> QtScheduler::repeating(std::chrono::milliseconds interval, std::function<void()> callback)
{
    return std::make_unique<QtTimerHandle>(interval, true, std::move(callback));
}
