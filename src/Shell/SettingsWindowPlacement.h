#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the settings window goes each time it is shown: 24 pixels from the
// right edge of the main screen's work area, centred vertically; a window
// taller than the work area sits on its bottom edge (its top then lies above
// the work area).
class SettingsWindowPlacement
{
public:
    static constexpr int rightMargin = 24;
    // The size the window is made with.
    static constexpr QSize initialContentSize {980, 680};

    static QPoint topLeft(const QRect& workArea, const QSize& windowSize);
};
