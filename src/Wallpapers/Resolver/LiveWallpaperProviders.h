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
// The scene views get the environment (the program passes the session's
// clock, timers and desktop signals).
void install(PreferencesStore& prefs, AppState& state, WallpaperResolver& resolver, BackgroundProviders& providers,
    const LiveWallpaperView::Environment& views);
} // namespace LiveWallpaperProviders
