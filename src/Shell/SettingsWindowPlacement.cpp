#include "Shell/SettingsWindowPlacement.h"

#include <QtGlobal>

QPoint SettingsWindowPlacement::topLeft(const QRect& workArea, const QSize& windowSize)
{
    const int x = workArea.x() + workArea.width() - windowSize.width() - rightMargin;
    // The gap below the window is half the spare height, never negative.
    const int below = qMax(0, (workArea.height() - windowSize.height()) / 2);
    const int y = workArea.y() + workArea.height() - below - windowSize.height();
    return QPoint(x, y);
}
