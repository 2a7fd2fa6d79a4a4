#pragma once

#include "Wallpapers/Engine/LiveWallpaperView.h"

class AppState;
class BackgroundProviders;
class PreferencesStore;
class WallpaperResolver;

// Connects the live wallpaper engine to the desktop's root views: which
// scene to show (the resolver's current decision, which painting never
// changes), the scene's palette for the widgets, and the scene view itself.
namespace LiveWallpaperProviders {
// The process's resolver and providers, scene views on the system's clock.
void install(PreferencesStore& prefs, AppState& state);
// Given ones; the scene views get the environment.
void install(PreferencesStore& prefs, AppState& state, WallpaperResolver& resolver, BackgroundProviders& providers,
    const LiveWallpaperView::Environment& views);
} // namespace LiveWallpaperProviders
