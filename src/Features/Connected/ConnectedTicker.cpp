/*
 * Holds one scheduler timer through its handle; follow() starts or drops it as the enabled flag
 * asks.
 */
#include "Features/Connected/ConnectedTicker.h"

#include "Platform/Scheduler.h"

#include <QPointer>

ConnectedTicker::ConnectedTicker(Scheduler& scheduler)
    : m_scheduler(scheduler)
{
}

ConnectedTicker::~ConnectedTicker() = default;

void ConnectedTicker::start(std::chrono::milliseconds interval, std::function<void()> action)
{
    m_timer.reset();
    m_timer = m_scheduler.repeating(interval, std::move(action));
}

void ConnectedTicker::stop()
{
    m_timer.reset();
}

bool ConnectedTicker::isRunning() const
{
    return m_timer && m_timer->isActive();
}

void ConnectedTicker::follow(
    bool enabled, std::chrono::milliseconds interval, QObject* owner, std::function<void()> action)
{
    if (!enabled) {
        stop();
        return;
    }
    // Restarting here would begin the interval anew, so frequent calls could keep postponing the
    // fire.
    if (isRunning())
        return;
    // The QPointer clears itself when the owner is destroyed, so a later fire does nothing.
    QPointer<QObject> guard(owner);
    start(interval, [guard, action = std::move(action)] {
        if (guard)
            action();
    });
}
