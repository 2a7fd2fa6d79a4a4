/*
 * Joins two reduce-motion sources into one value, computed anew from both whenever either reports
 * a change.
 */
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
    // The signals tell only of later changes, so the present state is taken here.
    update();
}

void DesktopReduceMotion::update()
{
    setReduceMotion(m_portal.reduceMotion() || m_xsettings.reduceMotion());
}
