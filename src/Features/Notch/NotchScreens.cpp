/*
 * Picks the primary screen for the notch and gives it an id that is never empty.
 */
#include "Features/Notch/NotchScreens.h"

#include "Platform/Screens.h"

std::optional<ScreenInfo> NotchScreens::target(const Screens& screens)
{
    return screens.primary();
}

QString NotchScreens::id(const ScreenInfo& screen)
{
    return screen.id.isEmpty() ? QStringLiteral("main") : screen.id;
}
