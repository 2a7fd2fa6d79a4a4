#pragma once

#include <memory>

class Analytics;
class AnalyticsClient;
class BackgroundProviders;
class Defaults;
class DesktopIconsManager;
class LaunchAtLogin;
class LocationManager;
class MenuProviders;
class NotificationCenter;
class PermissionsManager;
class PetCues;
class PreferencesStore;
class ReverseGeocoder;
class ServiceEndpoints;
class SettingsPaneRegistry;
class SpacesManager;
class UpdaterController;
class UsageStore;
class WallpaperResolver;
class WidgetContentTests;

// The long-lived objects of one run of the program: the stored settings
// and the user's choices, the notices, the usage database, the analytics
// gate, the permissions, the location, the login item, the desktop's icons
// and spaces, the updater, the feature registries and the wallpaper's
// sources. The session builds them in the order they depend on each other
// and destroys them in the reverse order; the Shell builds one session,
// once the data folders are locked and before anything reads the settings,
// and hands each part the objects it needs. Nothing below the Shell reaches
// the session: it is given what it uses.
class Session
{
public:
    Session();
    ~Session();
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    Defaults& defaults();
    NotificationCenter& center();
    ServiceEndpoints& endpoints();
    PreferencesStore& prefs();
    AnalyticsClient& analyticsClient();
    UsageStore& usage();
    Analytics& analytics();
    PermissionsManager& permissions();
    ReverseGeocoder& geocoder();
    LocationManager& location();
    LaunchAtLogin& launchAtLogin();
    DesktopIconsManager& desktopIcons();
    SpacesManager& spaces();
    SettingsPaneRegistry& panes();
    WidgetContentTests& contentTests();
    MenuProviders& menus();
    WallpaperResolver& wallpaperResolver();
    BackgroundProviders& backgrounds();
    PetCues& petCues();
    // Built, and its automatic checks started, on first use: the updater
    // waits until start-up has finished.
    UpdaterController& updater();

private:
    struct Objects;
    std::unique_ptr<Objects> m_objects;
};
