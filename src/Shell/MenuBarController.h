#pragma once

#include "Features/Settings/SettingsTabState.h"
#include "Platform/MenuItem.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class Analytics;
class AppState;
class Clock;
class Defaults;
class MenuProviders;
class NotificationCenter;
class PreferencesStore;
class StatusItem;
class Updater;
class WindowOpener;

// Owns the app's tray icon and its menu, the main control surface while the
// app runs without windows: wallpaper and motion, the desktop pet, quick
// timers, the sticky note, the entries of other parts, settings, the tour,
// update checks and quit. The menu is rebuilt from scratch every time it is
// about to open.
//
// It also opens the settings window when "zelt.settings.openTab" is posted,
// storing the requested tab under "zelt.settings.tab" first.
//
// Main thread only.
class MenuBarController : public QObject
{
    Q_OBJECT
public:
    // The settings window opens on the tab stored here.
    static inline const QString& settingsTabKey = SettingsTabState::storedTabKey;

    struct Services {
        PreferencesStore& preferences;
        Defaults& defaults;
        NotificationCenter& notifications;
        Analytics& analytics;
        Clock& clock;
        MenuProviders& providers;
        WindowOpener& windows;
        // The app's updater (the session's UpdaterController).
        Updater& updater;
        // Saves today's usage totals before quitting; empty when there is
        // nothing to save.
        std::function<void()> persistTodayTotals;
        // What the user should know whenever the menu opens (no wallpaper
        // on this desktop, a copy that is not installed), shown first.
        std::function<QStringList()> notices = {};
    };

    // Sets the tray image, fills the menu once and starts observing
    // "zelt.settings.openTab". state is handed to the day-card entries.
    MenuBarController(AppState* state, StatusItem& statusItem, const Services& services, QObject* parent = nullptr);

    // The whole menu with every entry's action bound.
    QList<MenuItem> populate();

    // Sends "settings_opened" and shows the settings window.
    void openSettings();

    // The menu's actions; the sender is the chosen entry.
    void pickWallpaper(const MenuItem& sender);
    void pickCustomWallpaper(const MenuItem& sender);
    void openWallpaperSettings();
    void toggleMotion();
    void togglePet();
    void startTimer(const MenuItem& sender);
    void startCustomTimer();
    void addTimerMinute(const MenuItem& sender);
    void cancelTimer(const MenuItem& sender);
    void showTimersWidget();
    void editStickyNote();
    void showTour();
    void checkForUpdates();
    void quit();

private:
    void menuNeedsUpdate();
    void bind(QList<MenuItem>& items);
    void perform(const MenuItem& sender);

    QPointer<AppState> m_state;
    StatusItem& m_statusItem;
    Services m_services;
    QHash<QString, std::function<void(const MenuItem&)>> m_actions;
};
