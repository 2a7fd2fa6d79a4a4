#include "Platform/DesktopSettingsPages.h"

#include "Platform/Linux/ControlCenterSettingsPages.h"

DesktopSettingsPages& DesktopSettingsPages::system()
{
    static ControlCenterSettingsPages pages = ControlCenterSettingsPages::forSession();
    return pages;
}
