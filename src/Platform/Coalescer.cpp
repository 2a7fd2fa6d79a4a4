#include "Platform/Coalescer.h"

Coalescer::Coalescer(std::function<void()> action, QObject* parent)
    : QObject(parent)
    , m_action(std::move(action))
{
}

void Coalescer::trigger()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &Coalescer::run, Qt::QueuedConnection);
}

void Coalescer::run()
{
    // Cleared first so a trigger from inside the action schedules one more run.
    m_pending = false;
    m_action();
}
