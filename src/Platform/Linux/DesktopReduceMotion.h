#pragma once

#include "Platform/ReduceMotion.h"

// The desktop's wish for less motion from wherever it states it: the
// settings portal (GNOME, KDE) or the XSETTINGS manager (Xfce and other X11
// desktops). Either asking for it is enough; GNOME writes both the same.
class DesktopReduceMotion : public ReduceMotion
{
    Q_OBJECT
public:
    // Watches both sources; it does not own them.
    DesktopReduceMotion(ReduceMotion& portal, ReduceMotion& xsettings, QObject* parent = nullptr);

private:
    void update();

    ReduceMotion& m_portal;
    ReduceMotion& m_xsettings;
};
