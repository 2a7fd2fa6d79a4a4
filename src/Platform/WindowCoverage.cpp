#include "Platform/WindowCoverage.h"

bool WindowCoverage::isCovered(const QRect& screenGeometry) const
{
    for (const QRect& window : m_windows) {
        if (screenGeometry.contains(window.center()))
            return true;
    }
    return false;
}

void WindowCoverage::setCoveringWindows(const QList<QRect>& windows, const QList<QRect>& fullscreen)
{
    if (windows == m_windows && fullscreen == m_fullscreen)
        return;
    m_windows = windows;
    m_fullscreen = fullscreen;
    Q_EMIT changed();
}
