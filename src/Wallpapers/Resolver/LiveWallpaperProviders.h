#pragma once

class AppState;
class PreferencesStore;

// Connects the live wallpaper engine to the desktop's root views: which
// scene to show (the resolver's current decision, which painting never
// changes), the scene's palette for the widgets, and the scene view itself.
namespace LiveWallpaperProviders {
void install(PreferencesStore& prefs, AppState& state);
}
