#pragma once

#include "Wallpapers/Engine/LiveWallpaperView.h"

#include <QString>
#include <functional>

class Analytics;
class AppState;
class BackgroundProviders;
class CustomWallpaperStore;
class Defaults;
class FileManager;
class PreferencesStore;
class QClipboard;
class QThreadPool;
class QWidget;
class WallpaperResolver;

// What the Wallpaper pane and its sections work with.
struct WallpaperPaneServices {
    AppState& state;
    PreferencesStore& prefs;
    Defaults& defaults;
    Analytics& analytics;
    CustomWallpaperStore& store;
    WallpaperResolver& resolver;
    // Signals when the desktop's scene may have changed (a focus session).
    BackgroundProviders& backgrounds;
    LiveWallpaperView::Environment views;
    FileManager& files;
    QClipboard* clipboard = nullptr;
    std::function<bool(const QString& url)> openUrl;
    QThreadPool& pool;
    std::function<QString(QWidget* parent)> pickFile;
};
