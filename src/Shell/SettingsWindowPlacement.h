#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <QSize>

// Where the settings window goes each time it is shown: 24 pixels from the
// right edge of the main screen's work area, centred vertically. A window
// that does not fit is clamped to the work area's top-left corner, so its
// title bar and search field stay on screen whatever hangs over the right or
// bottom edge. A window taller or wider than the work area (a 1280 x 720
// screen with a panel) is made smaller first, down to its minimum size.
class SettingsWindowPlacement
{
public:
    static constexpr int rightMargin = 24;
    // The size the window is made with.
    static constexpr QSize initialContentSize {980, 680};

    // The top-left corner of the window's frame (its decoration included)
    // for a frame of that size.
    static QPoint topLeft(const QRect& workArea, const QSize& frameSize);
    // The content size no larger than what fits in the work area with the
    // window manager's frame around it (never larger than `content`).
    static QSize fittedContentSize(const QRect& workArea, const QSize& content, const QMargins& frame);
};
