#pragma once

#include "Platform/QtScreens.h"

class X11Connection;

// Screens on an X11 display: identifiers from each monitor's EDID (RandR
// output property), insets from the window manager's work area and the
// panels' struts, worked out per screen because the work area is one
// rectangle for all screens together.
class X11Screens : public QtScreens
{
    Q_OBJECT
public:
    explicit X11Screens(X11Connection& connection, QObject* parent = nullptr);

protected:
    QList<ScreenInfo> build() const override;

private:
    X11Connection& m_connection;
};
