#include "support/FakeDesktopWindowing.h"

void FakeDesktopWindowing::applyNativeProperties(QWindow* window, quint32 desktop)
{
    made.append({window, desktop, window && window->handle(), window && window->isVisible(),
        window ? window->geometry() : QRect()});
    desktops.insert(window, desktop);
}
