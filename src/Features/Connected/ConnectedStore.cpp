/*
 * Drives a store's tick() from start(), preference changes and timer fires; before start(), a
 * preferences change ticks once without starting the timer.
 */
#include "Features/Connected/ConnectedStore.h"

ConnectedStore::ConnectedStore(Scheduler& scheduler, std::chrono::milliseconds interval, QObject* parent)
    : QObject(parent)
    , m_ticker(scheduler)
    , m_interval(interval)
{
}

void ConnectedStore::start()
{
    m_started = true;
    preferencesChanged();
}

void ConnectedStore::preferencesChanged()
{
    if (m_started)
        m_ticker.follow(isEnabled(), m_interval, this, [this] { tick(); });
    tick();
}
