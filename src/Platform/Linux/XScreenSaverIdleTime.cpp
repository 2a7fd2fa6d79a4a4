#include "Platform/Linux/XScreenSaverIdleTime.h"

#include "Core/Log.h"
#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"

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
