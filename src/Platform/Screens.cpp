#include "Platform/Screens.h"

#include "Platform/QtScreens.h"

#include <QCoreApplication>

std::optional<ScreenInfo> Screens::primary() const
{
    const QList<ScreenInfo> all = screens();
    for (const ScreenInfo& screen : all) {
        if (screen.isPrimary)
            return screen;
    }
    if (!all.isEmpty())
        return all.first();
    return std::nullopt;
}

std::optional<ScreenInfo> Screens::find(const QString& id) const
{
    for (const ScreenInfo& screen : screens()) {
        if (screen.id == id)
            return screen;
    }
    return std::nullopt;
}

std::optional<ScreenInfo> Screens::info(const QScreen* qscreen) const
{
    if (!qscreen)
        return std::nullopt;
    for (const ScreenInfo& screen : screens()) {
        if (screen.screen == qscreen)
            return screen;
    }
    return std::nullopt;
}
