#include "Platform/DesktopWindowing.h"

#include "Platform/NullDesktopWindowing.h"

#include <QWidget>
#include <QWindow>

Qt::WindowFlags DesktopWindowing::windowFlags()
{
    // WindowStaysOnBottomHint becomes the "below" state on X11, a second
    // hint for window managers that stack desktop windows unusually.
    return Qt::Window | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint | Qt::WindowDoesNotAcceptFocus
        | Qt::WindowTransparentForInput | Qt::WindowStaysOnBottomHint;
}

DesktopWindowing::Level DesktopWindowing::levelOf(const QWindow* window)
{
    return window && window->property(LevelProperty).toInt() == int(Level::aboveDesktop) ? Level::aboveDesktop
                                                                                         : Level::desktop;
}

void DesktopWindowing::makeDesktopWindow(QWidget* widget, const QRect& geometry, quint32 desktop, Level level)
{
    if (!widget)
        return;
    const bool wasVisible = widget->isVisible();
    if (wasVisible)
        widget->hide();
    widget->setWindowFlags(windowFlags());
    widget->setAttribute(Qt::WA_TranslucentBackground);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    // Qt keeps this type through later flag changes; the native layer also
    // writes it, so the window is right even where Qt ignores the attribute.
    widget->setAttribute(Qt::WA_X11NetWmWindowTypeDesktop, level == Level::desktop);
    widget->setAttribute(Qt::WA_DeleteOnClose, false);
    widget->setGeometry(geometry);
    widget->winId(); // the native window exists from here on
    widget->windowHandle()->setProperty(OverlayOnlyProperty, widget->property(OverlayOnlyProperty));
    widget->windowHandle()->setProperty(LevelProperty, int(level));
    widget->windowHandle()->setProperty(GeometryProperty, geometry);
    applyNativeProperties(widget->windowHandle(), desktop);
    if (wasVisible)
        widget->show();
}

void DesktopWindowing::makeDesktopWindow(QWindow* window, const QRect& geometry, quint32 desktop, Level level)
{
    if (!window)
        return;
    const bool wasVisible = window->isVisible();
    if (wasVisible)
        window->hide();
    window->setFlags(windowFlags());
    window->setGeometry(geometry);
    window->setProperty(LevelProperty, int(level));
    window->setProperty(GeometryProperty, geometry);
    window->create();
    applyNativeProperties(window, desktop);
    if (wasVisible)
        window->show();
}
