#include "Features/Notch/NotchGeometry.h"

#include "Platform/Screens.h"

#include <algorithm>

NotchGeometry NotchGeometry::measure(const ScreenInfo& screen)
{
    return measure(screen.geometry, screen.workArea.isValid() ? screen.workArea : screen.geometry);
}

NotchGeometry NotchGeometry::measure(const QRect& frame, const QRect& workArea)
{
    NotchGeometry g;
    g.hasNotch = false;
    g.notchSize = QSizeF(kVirtualNotchWidth, kMinimumNotchHeight);
    g.centerX = frame.x() + frame.width() / 2.0;
    // A work area that does not reach into this screen (a panel strut
    // computed for another monitor) must not push the notch off it.
    const int workTop
        = workArea.intersects(frame) ? std::clamp(workArea.y(), frame.y(), frame.y() + frame.height() / 2) : frame.y();
    g.top = workTop;
    g.screenTop = frame.y();
    g.maxPanelSize = QSizeF(std::clamp(frame.width() * 0.66, 560.0, 1180.0), std::max(frame.height() * 0.72, 260.0));
    return g;
}

QRectF NotchGeometry::notchRect() const
{
    return QRectF(centerX - notchSize.width() / 2, top, notchSize.width(), notchSize.height());
}
