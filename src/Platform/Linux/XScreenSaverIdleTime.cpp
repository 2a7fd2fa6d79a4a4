#include "Platform/Linux/XScreenSaverIdleTime.h"

#include "Core/Log.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"
#include "Platform/Linux/XSyncIdleAlarms.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

XScreenSaverIdleTime::XScreenSaverIdleTime(Display* display)
    : m_display(display)
{
    int eventBase = 0;
    int errorBase = 0;
    if (m_display && XScreenSaverQueryExtension(m_display, &eventBase, &errorBase))
        m_info = XScreenSaverAllocInfo();
}

XScreenSaverIdleTime::~XScreenSaverIdleTime()
{
    m_alarms.reset();
    if (m_info)
        XFree(m_info);
}

double XScreenSaverIdleTime::secondsSinceLastInput()
{
    if (!m_info)
        return 0;
    auto* info = static_cast<XScreenSaverInfo*>(m_info);
    X11ErrorTrap trap;
    if (!XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), info) || trap.failed())
        return 0;
    return double(info->idle) / 1000.0;
}

bool XScreenSaverIdleTime::watchIdle(double seconds)
{
    if (!m_alarms) {
        m_alarms = std::make_unique<XSyncIdleAlarms>(QByteArray(DisplayString(m_display)));
        if (!m_alarms->isAvailable()) {
            qCInfo(lcPlatform) << "no XSync idle counter: idle time is asked for every second";
            m_alarms.reset();
            return false;
        }
        connect(m_alarms.get(), &XSyncIdleAlarms::idleChanged, this, &IdleTime::idleChanged);
    }
    // Strictly more than the threshold counts as idle.
    return m_alarms->watch(std::int64_t(seconds * 1000) + 1);
}

bool XScreenSaverIdleTime::isIdle() const
{
    return m_alarms && m_alarms->isIdle();
}
