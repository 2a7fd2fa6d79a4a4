#pragma once

#include <QHashFunctions>
#include <QString>

// One desktop as the settings list it.
struct DesktopSpace {
    // The desktop's number as the window manager counts it, from 0.
    quint64 id = 0;
    // 1-based number of the desktop on its display.
    int index = 0;
    // The display it belongs to; empty when every display shares it, which
    // is how X11 window managers lay desktops out.
    QString displayID;
    bool isCurrent = false;

    friend bool operator==(const DesktopSpace&, const DesktopSpace&) = default;
};

inline size_t qHash(const DesktopSpace& space, size_t seed = 0) noexcept
{
    return qHashMulti(seed, space.id, space.index, space.displayID, space.isCurrent);
}
