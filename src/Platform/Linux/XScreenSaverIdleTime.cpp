#include "Platform/Linux/XScreenSaverIdleTime.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11ErrorTrap.h"
#include "Platform/Log.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace {

// Where no X server or no extension is there, nobody counts as idle.
class NullIdleTime : public IdleTime
{
public:
    double secondsSinceLastInput() override { return 0; }
};

} // namespace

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

IdleTime& IdleTime::system()
{
    static IdleTime* idleTime = []() -> IdleTime* {
        if (X11Connection* x11 = X11Connection::shared()) {
            auto* screenSaver = new XScreenSaverIdleTime(x11->display());
            if (screenSaver->isAvailable())
                return screenSaver;
            delete screenSaver;
            qCInfo(lcPlatform) << "no screen-saver extension: idle time is unknown";
        }
        return new NullIdleTime;
    }();
    return *idleTime;
}
