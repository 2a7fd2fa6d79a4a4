#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

// Where the settings window goes each time it is shown: 24 pixels from the
// right edge of the main screen's work area, centred vertically. A window
// that does not fit is clamped to the work area's top-left corner, so its
// title bar and search field stay on screen whatever hangs over the right or
// bottom edge.
class SettingsWindowPlacement
{
public:
    static constexpr int rightMargin = 24;
    // The size the window is made with.
    static constexpr QSize initialContentSize {980, 680};

    // The top-left corner of the window's frame (its decoration included)
    // for a frame of that size.
    static QPoint topLeft(const QRect& workArea, const QSize& frameSize);
};
