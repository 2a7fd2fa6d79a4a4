#pragma once

#include "Features/Onboarding/OnboardingPetPage.h"
#include "Features/Onboarding/OnboardingWallpapersPage.h"
#include "Ui/Palette.h"

#include <functional>

class Analytics;
class AppState;
class Defaults;
class PermissionsManager;
class PreferencesStore;
class ReminderSwitches;
class Scheduler;
class WidgetViewFactory;

// What the wizard and the tour reach: the model and the stores their
// choices go to, the permissions they ask for, and the builders of their
// live pictures. Everything here outlives the window.
struct OnboardingServices {
    AppState& state;
    PreferencesStore& prefs;
    Defaults& defaults;
    Analytics& analytics;
    PermissionsManager& permissions;
    Scheduler& scheduler;
    WidgetViewFactory& views;
    // The water and eye-break switches; null hides them.
    std::function<ReminderSwitches*()> reminders;
    // The colours of the wallpaper the desktop shows now.
    std::function<Palette()> palette;
    OnboardingWallpapersPage::SceneFactory makeScene;
    OnboardingPetPage::PortraitFactory makePetPortrait;
    // Runs as the wizard ends, before its completion (features that waited
    // for the wizard to ask for their permissions ask now); may be empty.
    std::function<void()> beforeFinish;
};
