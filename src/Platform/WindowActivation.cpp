#include "Platform/WindowActivation.h"

#include "Platform/Linux/X11Connection.h"
#include "Platform/Linux/X11WindowActivation.h"

#include <QWidget>

void QtWindowActivation::bringForward(QWidget* window)
{
    if (!window)
        return;
    window->show();
    window->raise();
    window->activateWindow();
}

WindowActivation& WindowActivation::system()
{
    static WindowActivation* instance = []() -> WindowActivation* {
        if (X11Connection* connection = X11Connection::shared())
            return new X11WindowActivation(*connection);
        return new QtWindowActivation;
    }();
    return *instance;
}
