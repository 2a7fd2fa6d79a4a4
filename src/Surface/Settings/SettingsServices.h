#pragma once

#include <QString>
#include <functional>

class Analytics;
class AppState;
class Clock;
class Defaults;
class DesktopIconsManager;
class DesktopSettingsPages;
class LaunchAtLogin;
class NotificationCenter;
class PermissionsManager;
class PreferencesStore;
class Scheduler;
class Screens;
class SpacesBackend;
class SpacesManager;
class WidgetContentTests;

// What the settings window and its panes work with, handed in by whoever
// builds the window: the program passes its shared services, tests their own.
// Everything must outlive the window.
struct SettingsServices {
    AppState& state;
    PreferencesStore& prefs;
    Defaults& defaults;
    NotificationCenter& center;
    PermissionsManager& permissions;
    Analytics& analytics;
    Clock& clock;
    Scheduler& scheduler;
    Screens& screens;
    SpacesManager& spaces;
    SpacesBackend& spacesBackend;
    LaunchAtLogin& launchAtLogin;
    DesktopIconsManager& desktopIcons;
    DesktopSettingsPages& desktopPages;
    // Whether the feature-owned kinds have anything to show (the arrange
    // editor lists only those that do).
    const WidgetContentTests& contentTests;
    // Asks the updater to look for a newer version and show the outcome.
    std::function<void()> checkForUpdates;
    // The support page "Contact us" opens; empty when the build names none.
    QString supportUrl;
    // Opens an outside page in the browser (QDesktopServices in the program).
    std::function<bool(const QString& url)> openUrl;
};
