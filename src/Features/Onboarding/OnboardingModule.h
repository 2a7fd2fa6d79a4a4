#pragma once

#include "Features/Onboarding/OnboardingPetPage.h"
#include "Surface/FeatureModule.h"

#include <functional>

class BackgroundProviders;
class DisplayActivity;
class ReminderSwitches;
class WindowActivation;
class WindowCoverage;
class QWidget;

// The first-run wizard, the what's-new tour and the persona presets: the
// persona card of the settings window's Widgets tab, and the onboarding
// window the Shell opens at start-up, on reopen and from the tray menu.
class OnboardingModule : public FeatureModule
{
public:
    struct Services {
        // The scene palette behind the everyday preview.
        BackgroundProviders& backgrounds;
        // The wallpaper preview pauses where the window is covered or the
        // screens sleep, like the desktop's scenes.
        WindowCoverage& coverage;
        DisplayActivity& activity;
        // Brings the window forward past focus-stealing prevention.
        WindowActivation& activation;
        // The water and eye-break switches of the wellbeing feature, once
        // it has registered; null hides them.
        std::function<ReminderSwitches*()> reminders;
        OnboardingPetPage::PortraitFactory makePetPortrait;
        // Runs as the wizard ends (photo memories may ask for access now).
        std::function<void()> beforeFinish;
    };

    explicit OnboardingModule(Services services);

    QString name() const override { return QStringLiteral("onboarding"); }
    void registerWith(FeatureContext& context) override;

    // A new wizard (or tour) window, not yet shown; null before
    // registerWith. onDone runs when the user finishes the last screen,
    // onClosed whenever the window closes.
    QWidget* makeWindow(bool tourOnly, std::function<void()> onDone, std::function<void(QWidget*)> onClosed);
    void bringForward(QWidget* window);

private:
    Services m_services;
    FeatureContext* m_context = nullptr;
};
