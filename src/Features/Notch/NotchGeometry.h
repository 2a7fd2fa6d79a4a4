#pragma once

#include <QRectF>
#include <QSizeF>

struct ScreenInfo;

// Where the notch surfaces (the panel and the toasts) hang on one screen, in
// global device-independent pixels with y growing downwards. No Linux screen
// has a camera housing, so the notch is always a virtual one, hanging from
// the top of the work area: below a top panel where the desktop has one, so
// the surfaces never cover the panel's own clock or menus.
struct NotchGeometry {
    static constexpr double kVirtualNotchWidth = 190;
    // The height a notch gets on a screen whose top carries no menu bar of
    // ours.
    static constexpr double kMinimumNotchHeight = 24;

    bool hasNotch = false;
    QSizeF notchSize;
    // x of the notch's centre.
    double centerX = 0;
    // y of the edge the surfaces hang from.
    double top = 0;
    // y of the screen's own top edge: above `top` when a top panel reserves
    // a strip. The pointer pressed against the screen's edge means the
    // notch, even over that panel.
    double screenTop = 0;
    // The largest area the open panel may cover.
    QSizeF maxPanelSize;

    bool operator==(const NotchGeometry&) const = default;

    static NotchGeometry measure(const ScreenInfo& screen);
    // The same from bare rectangles: the screen's frame and its work area.
    static NotchGeometry measure(const QRect& frame, const QRect& workArea);

    // The notch itself.
    QRectF notchRect() const;
};
