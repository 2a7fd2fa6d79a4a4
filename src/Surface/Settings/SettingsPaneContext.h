#pragma once

#include "Surface/Settings/SettingsTab.h"

#include <functional>

class SettingsNavigator;
class SettingsPaneRegistry;
struct SettingsServices;

// What a pane is built with: the window's services, its navigator (the jump
// carrier and the highlight that panes drawing their own rings read), the
// registry of cards other features add, and the window's tab switch, which
// changes the tab at once, without the fade.
struct SettingsPaneContext {
    SettingsServices& services;
    SettingsNavigator& navigator;
    const SettingsPaneRegistry& registry;
    std::function<void(SettingsTab)> selectTab;
};
