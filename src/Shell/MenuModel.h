#pragma once

#include "Features/Everyday/EverydaySettings.h"
#include "Platform/MenuItem.h"

#include <QDateTime>
#include <QList>
#include <QString>

class AppState;
class Defaults;
class MenuProviders;
class PreferencesStore;

// The tray menu as data, built from the current settings, timers and
// wallpaper library. The menu's own entries carry the name of the owner's
// action (the *Action constants); entries of other parts carry their own
// action. Building has no side effects beyond calling the providers.
class MenuModel
{
public:
    static inline const QString pickWallpaperAction = QStringLiteral("pickWallpaper");
    static inline const QString pickCustomWallpaperAction = QStringLiteral("pickCustomWallpaper");
    static inline const QString openWallpaperSettingsAction = QStringLiteral("openWallpaperSettings");
    static inline const QString toggleMotionAction = QStringLiteral("toggleMotion");
    static inline const QString togglePetAction = QStringLiteral("togglePet");
    static inline const QString startTimerAction = QStringLiteral("startTimer");
    static inline const QString startCustomTimerAction = QStringLiteral("startCustomTimer");
    static inline const QString addTimerMinuteAction = QStringLiteral("addTimerMinute");
    static inline const QString cancelTimerAction = QStringLiteral("cancelTimer");
    static inline const QString showTimersWidgetAction = QStringLiteral("showTimersWidget");
    static inline const QString editStickyNoteAction = QStringLiteral("editStickyNote");
    static inline const QString showTourAction = QStringLiteral("showTour");
    static inline const QString checkForUpdatesAction = QStringLiteral("checkForUpdates");
    static inline const QString openSettingsAction = QStringLiteral("openSettings");
    static inline const QString quitAction = QStringLiteral("quit");

    // The sticky note's text, owned by the everyday settings; only its
    // emptiness matters here.
    static inline const QString& stickyTextKey = EverydaySettings::stickyText.key;
    // At most this many quick timers run at once.
    static constexpr int maxTimers = 5;
    static constexpr int timerPresets[] = {1, 3, 5, 10, 15, 25, 30, 45, 60};

    MenuModel(const PreferencesStore& preferences, const Defaults& defaults, const MenuProviders& providers);

    // The whole menu; state is handed to the day-card entries; now is the
    // moment the remaining times of the timers are measured from.
    QList<MenuItem> build(AppState* state, const QDateTime& now) const;
    QList<MenuItem> wallpaperSubmenu() const;
    // The "Timer" entry with its submenu (needs a timers provider).
    MenuItem timerMenuItem(const QDateTime& now) const;

    // "59s left", "24m 59s left": whole seconds rounded up, never below 0.
    static QString remainingText(qint64 millisecondsLeft);
    // "1 hour" for 60, otherwise "<n> min".
    static QString presetTitle(int minutes);

private:
    const PreferencesStore& m_preferences;
    const Defaults& m_defaults;
    const MenuProviders& m_providers;
};
