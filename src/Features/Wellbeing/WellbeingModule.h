#pragma once

#include "State/SettingsRegistry.h"
#include "Surface/FeatureModule.h"

#include <memory>

class AppState;
class BackgroundProviders;
class BreatheSession;
class BreatheWindows;
class CalendarSource;
class FocusSession;
class GratitudeWindow;
class MeetingWatch;
class MoodLog;
class PetCues;
class ScreenTimeHistory;
class Sound;
class WBStore;
class WakeNotifier;
class WallpaperResolver;
class WaterLog;
class WellbeingEngine;
class WellbeingMenu;
class WellbeingSettings;
class WindowCoverage;
struct FeatureContext;

// The wellbeing feature as the Shell assembles it: the settings and logs,
// the focus session, the reminder engine (started with the other features,
// re-checked when the machine wakes), the tray menu section, the widgets,
// the bedtime dim over the desktop and the settings pane.
class WellbeingModule : public FeatureModule
{
public:
    struct Services {
        WakeNotifier& wake;
        // Fullscreen windows hold the reminders back.
        WindowCoverage& coverage;
        // The desktop windows: the bedtime dim, and a new look when a
        // focus session asks for the calm scene.
        BackgroundProviders& backgrounds;
        WallpaperResolver& resolver;
        PetCues& pet;
        // The usage database the screen-time history reads.
        QString usageDatabase;
        // The user's calendars, for meetings; null leaves only the
        // calendar summary to tell of one.
        CalendarSource* calendar = nullptr;
        // The soft chime of a finished session and of each breath in; null
        // is silent.
        Sound* sound = nullptr;
    };

    explicit WellbeingModule(Services services);
    ~WellbeingModule() override;

    QString name() const override { return QStringLiteral("wellbeing"); }
    void registerWith(FeatureContext& context) override;
    void start() override;

    // Built by registerWith.
    WellbeingSettings* settings() const { return m_settings.get(); }
    FocusSession* focus() const { return m_focus.get(); }
    WaterLog* water() const { return m_water.get(); }
    MoodLog* mood() const { return m_mood.get(); }
    WellbeingEngine* engine() const { return m_engine.get(); }
    ScreenTimeHistory* history() const { return m_history.get(); }
    BreatheSession* breathe() const { return m_breathe.get(); }

private:
    void registerViews(FeatureContext& context);

    Services m_services;
    AppState* m_state = nullptr;
    std::unique_ptr<WBStore> m_store;
    std::unique_ptr<WellbeingSettings> m_settings;
    // Brings outside edits of the settings file to m_settings; ends first.
    SettingsRegistry::Registration m_settingsRegistration;
    std::unique_ptr<FocusSession> m_focus;
    std::unique_ptr<WaterLog> m_water;
    std::unique_ptr<MoodLog> m_mood;
    std::unique_ptr<ScreenTimeHistory> m_history;
    std::unique_ptr<MeetingWatch> m_meetings;
    std::unique_ptr<WellbeingEngine> m_engine;
    std::unique_ptr<WellbeingMenu> m_menu;
    std::unique_ptr<GratitudeWindow> m_gratitude;
    std::unique_ptr<BreatheSession> m_breathe;
    std::unique_ptr<BreatheWindows> m_breatheWindows;
};
