#pragma once

#include "Platform/DesktopWindowing.h"

// Where no desktop level exists (offscreen, or a display server without one):
// the windows get the portable Qt flags and geometry and nothing more.
class NullDesktopWindowing : public DesktopWindowing
{
public:
    bool isAvailable() const override { return false; }
    void setDesktop(QWindow*, quint32) override { }

protected:
    void applyNativeProperties(QWindow*, quint32) override { }
};
