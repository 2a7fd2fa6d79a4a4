#pragma once

#include "Platform/WindowCoverage.h"

// Covering windows a test sets by hand.
class FakeWindowCoverage : public WindowCoverage
{
    Q_OBJECT
public:
    using WindowCoverage::WindowCoverage;

    bool isAvailable() const override { return true; }
    void setWindows(const QList<QRect>& windows, const QList<QRect>& fullscreen = {})
    {
        setCoveringWindows(windows, fullscreen);
    }
};
