#include "support/FakeScreens.h"

#include "Platform/ScreenInsets.h"

ScreenInfo FakeScreens::make(const QString& id, const QRect& geometry, const QMargins& insets, bool primary)
{
    ScreenInfo info;
    info.id = id;
    info.name = id;
    info.geometry = geometry;
    info.insets = insets;
    info.workArea = ScreenInsets::shrink(geometry, insets);
    info.isPrimary = primary;
    return info;
}

void FakeScreens::setScreens(const QList<ScreenInfo>& screens)
{
    m_screens = screens;
    emit screensChanged();
}

void FakeScreens::setInsets(qsizetype index, const QMargins& insets)
{
    if (index < 0 || index >= m_screens.size())
        return;
    m_screens[index].insets = insets;
    m_screens[index].workArea = ScreenInsets::shrink(m_screens[index].geometry, insets);
    emit workAreaChanged();
}
