#include "Platform/WindowActivation.h"

#include <QWidget>

void QtWindowActivation::bringForward(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}
