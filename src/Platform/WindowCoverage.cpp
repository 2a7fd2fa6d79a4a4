#include "Platform/WindowCoverage.h"

bool WindowCoverage::isCovered(const QRect& screenGeometry) const
{
    for (const QRect& window : m_windows) {
        if (screenGeometry.contains(window.center()))
            return true;
    }
    return false;
}

void WindowCoverage::setCoveringWindows(const QList<QRect>& windows)
{
    if (windows == m_windows)
        return;
    m_windows = windows;
    Q_EMIT changed();
}
