#include "Platform/Linux/DesktopReduceMotion.h"

#include "Platform/Linux/PortalReduceMotion.h"
#include "Platform/Linux/XSettingsReduceMotion.h"

#include <QDBusConnection>
#include <QGuiApplication>

DesktopReduceMotion::DesktopReduceMotion(ReduceMotion& portal, ReduceMotion& xsettings, QObject* parent)
    : ReduceMotion(parent)
    , m_portal(portal)
    , m_xsettings(xsettings)
{
    connect(&m_portal, &ReduceMotion::reduceMotionChanged, this, &DesktopReduceMotion::update);
    connect(&m_xsettings, &ReduceMotion::reduceMotionChanged, this, &DesktopReduceMotion::update);
    update();
}

void DesktopReduceMotion::update()
{
    setReduceMotion(m_portal.reduceMotion() || m_xsettings.reduceMotion());
}

ReduceMotion& ReduceMotion::system()
{
    // Never destroyed, like the other desktop watchers. XSETTINGS only where
    // Qt itself runs on X11.
    static auto* source = [] {
        auto* portal = new PortalReduceMotion(QDBusConnection::sessionBus());
        const bool x11 = QGuiApplication::platformName() == QLatin1String("xcb");
        // Off X11 a plain source stands in: motion on.
        ReduceMotion* xsettings = x11 ? new XSettingsReduceMotion() : new ReduceMotion();
        return new DesktopReduceMotion(*portal, *xsettings);
    }();
    return *source;
}
