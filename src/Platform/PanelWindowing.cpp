#include "Platform/PanelWindowing.h"

#include <QWidget>
#include <QWindow>

void PanelWindowing::makePanel(QWidget* widget)
{
    if (!widget)
        return;
    widget->setWindowFlags(Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
        | Qt::WindowDoesNotAcceptFocus | Qt::NoDropShadowWindowHint);
    widget->setAttribute(Qt::WA_ShowWithoutActivating);
    widget->setAttribute(Qt::WA_X11DoNotAcceptFocus);
    widget->setFocusPolicy(Qt::NoFocus);
    if (canBlend()) {
        widget->setAttribute(Qt::WA_TranslucentBackground);
        widget->setAttribute(Qt::WA_NoSystemBackground);
    }
    widget->winId(); // the native window, made now so its properties go in before the map
    applyNativeProperties(widget->windowHandle());
}
