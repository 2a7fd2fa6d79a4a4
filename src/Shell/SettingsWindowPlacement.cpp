#include "Shell/SettingsWindowPlacement.h"

#include <QtGlobal>

QPoint SettingsWindowPlacement::topLeft(const QRect& workArea, const QSize& frameSize)
{
    const int x = workArea.x() + workArea.width() - frameSize.width() - rightMargin;
    // The gap below the window is half the spare height, never negative.
    const int below = qMax(0, (workArea.height() - frameSize.height()) / 2);
    const int y = workArea.y() + workArea.height() - below - frameSize.height();
    // Never left of or above the work area: there the window manager would
    // push it under a panel, or off the screen where the decoration is.
    return QPoint(qMax(workArea.x(), x), qMax(workArea.y(), y));
}

QSize SettingsWindowPlacement::fittedContentSize(const QRect& workArea, const QSize& content, const QMargins& frame)
{
    return content.boundedTo(workArea.size().shrunkBy(frame));
}
