/*
 * Drives the real onboarding window over the fake world of the rig and checks what reaches the
 * preferences, the analytics and the callbacks. A test opens the wizard or the tour, moves with
 * advance, back or goTo, and clicks controls found by object name. Content must be fetched again
 * after moving, because it belongs to the screen being shown. The tests separate choices written
 * at once, on the feature pages, from the persona, which waits until its screen is left.
 */
#include "OnboardingRig.h"

#include "Features/Onboarding/OnboardingChip.h"
#include "Features/Onboarding/OnboardingEverydayPage.h"
#include "Features/Onboarding/OnboardingPrimaryButton.h"
#include "Features/Onboarding/OnboardingProgress.h"
#include "Features/Onboarding/OnboardingWallpapersPage.h"
#include "Features/Onboarding/OnboardingWellbeingPage.h"
#include "Features/Onboarding/PermissionStep.h"
#include "Features/Onboarding/PersonaStep.h"
#include "Surface/Settings/ToggleSwitch.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>

#include <gtest/gtest.h>

using namespace std::chrono_literals;

namespace {

void press(QWidget* target, int key)
{
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    // Delivered straight to the target before this returns, so neither keyboard focus nor an
    // active window is needed. Only the press is sent, with no release after it.
    QApplication::sendEvent(target, &event);
}

class OnboardingWizard : public ::testing::Test
{
protected:
    // Presses the primary button until the screen of that kind shows.
    void advanceTo(OnboardingView* view, OnboardingNavigator::ScreenKind kind,
        OnboardingTourPage page = OnboardingTourPage::wallpapers)
    {
        // Twelve rounds are enough to cross the eleven screens of the wizard. The walk only goes
        // forward, so a screen already passed cannot be reached.
        for (int i = 0; i < 12; ++i) {
            // The page matters only on tour screens; for the other kinds the page argument is
            // ignored.
            const auto screen = view->navigator().current();
            if (screen.kind == kind && (kind != OnboardingNavigator::ScreenKind::tour || screen.page == page))
                return;
            view->advance();
        }
        // FAIL returns from this helper only. The calling test runs on, so the null checks on the
        // content that follow are still needed.
        FAIL() << "never reached the screen";
    }

    OnboardingRig o;
};

} // namespace

TEST_F(OnboardingWizard, AFirstWizardStartsOnTheWelcome)
{
    OnboardingView* view = o.open(false);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(o.window->windowTitle(), QStringLiteral("Welcome to Kivo"));
    EXPECT_EQ(o.window->size(), QSize(520, 640));
    // One step for each screen of the wizard: welcome, persona, typing, location, six tour pages
    // and finish.
    EXPECT_EQ(view->progress()->count(), 11);
    EXPECT_TRUE(view->backButton()->isHidden());
    EXPECT_EQ(view->primaryButton()->text(), QStringLiteral("Continue"));
    auto* privacy = o.find<QLabel>(QStringLiteral("privacyLine"));
    ASSERT_NE(privacy, nullptr);
    EXPECT_FALSE(privacy->text().contains(QStringLiteral("Nothing leaves"))) << "weather and feeds reach the web";
}

TEST_F(OnboardingWizard, ThePersonaIsAppliedWhenLeavingItsScreenAndOnlyOnce)
{
    OnboardingView* view = o.open(false);
    view->advance();
    auto* step = qobject_cast<PersonaStep*>(view->content());
    ASSERT_NE(step, nullptr);
    EXPECT_EQ(view->primaryButton()->text(), QStringLiteral("Skip for now"));
    EXPECT_EQ(step->summaryText(), QStringLiteral("Not sure? Skip this and keep the classic setup."));

    o.find(QStringLiteral("persona.founder"))->click();
    EXPECT_EQ(view->primaryButton()->text(), QStringLiteral("Set it up"));
    EXPECT_EQ(view->accent(), Personas::tint(Persona::founder)) << "the accent follows at once";
    EXPECT_EQ(step->summaryText(), QStringLiteral("Revenue, Meetings, Analytics and more \u00B7 Nightfall wallpaper"));
    EXPECT_EQ(o.rig.prefs.placements().size(), 0) << "choosing writes nothing";

    view->advance();
    EXPECT_EQ(o.rig.prefs.placement(WidgetKind::revenue), WidgetPlacement::always);
    EXPECT_EQ(o.rig.prefs.liveWallpaper(), LiveWallpaperID::nightfall);
    EXPECT_EQ(o.rig.defaults.stringValue(Personas::storedKey), QStringLiteral("founder"));
    // Leaves the persona screen a second time with the same choice. The event count below must
    // stay at one.
    view->back();
    view->advance();
    EXPECT_EQ(o.rig.analyticsClient.eventNames().count(QStringLiteral("persona_applied")), 1);
}

TEST_F(OnboardingWizard, PermissionScreensFollowTheGrantWithinASecond)
{
    // The permission is taken away and re-read before the window opens, so the typing screen
    // starts out ungranted.
    o.rig.accessibility.trusted = false;
    o.rig.permissions.refresh();
    OnboardingView* view = o.open(false);
    advanceTo(view, OnboardingNavigator::ScreenKind::typing);
    auto* step = qobject_cast<PermissionStep*>(view->content());
    ASSERT_NE(step, nullptr);
    EXPECT_FALSE(step->isGranted());
    EXPECT_NE(o.find(QStringLiteral("permissionOpenSettings")), nullptr);

    // Only the fake system changes here; nothing calls refresh. The step can learn of it only
    // through the poll, which the fake clock sets off without real waiting.
    o.rig.accessibility.trusted = true;
    o.rig.clock.advance(1s);
    EXPECT_TRUE(step->isGranted()) << "the poll re-reads the permission";

    view->advance();
    EXPECT_EQ(view->navigator().current().kind, OnboardingNavigator::ScreenKind::location);
    // The lookup covers the whole window, so null also shows that the typing screen and its button
    // are gone.
    EXPECT_EQ(o.find(QStringLiteral("permissionOpenSettings")), nullptr) << "location has no second button";
}

TEST_F(OnboardingWizard, FeaturePagesWriteTheChoicesAtOnce)
{
    OnboardingView* view = o.open(false);
    advanceTo(view, OnboardingNavigator::ScreenKind::tour, OnboardingTourPage::wallpapers);
    // Set while the page is already open, so the preview has to follow a change made elsewhere.
    o.rig.prefs.setBackgroundMode(BackgroundMode::solid);
    auto* page = qobject_cast<OnboardingWallpapersPage*>(view->content());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->shown(), LiveWallpaperID::jellies) << "anything else previews the jellies";
    // One click does two things: it stores the scene and switches the background from solid to
    // live, without which the scene would not be the mode in use.
    o.find(QStringLiteral("scene.rain"))->click();
    EXPECT_EQ(o.rig.prefs.liveWallpaper(), LiveWallpaperID::rain);
    EXPECT_EQ(o.rig.prefs.backgroundMode(), BackgroundMode::live);
    EXPECT_EQ(page->shown(), LiveWallpaperID::rain);

    advanceTo(view, OnboardingNavigator::ScreenKind::tour, OnboardingTourPage::wellbeing);
    auto* water = o.find<ToggleSwitch>(QStringLiteral("waterReminders"));
    ASSERT_NE(water, nullptr);
    EXPECT_TRUE(water->isChecked());
    water->click();
    EXPECT_FALSE(o.switches.water);
    EXPECT_TRUE(o.switches.breaks) << "the other switch is left alone";

    advanceTo(view, OnboardingNavigator::ScreenKind::tour, OnboardingTourPage::everyday);
    // The chip toggles between on and off, and being in the notch counts as on. The first click
    // therefore removes the widget instead of moving it to the desktop, and the second puts it on
    // the desktop.
    o.rig.prefs.set(WidgetKind::moon, WidgetPlacement::notch);
    o.find(QStringLiteral("chip.moon"))->click();
    EXPECT_EQ(o.rig.prefs.placement(WidgetKind::moon), WidgetPlacement::off) << "a notch widget is taken off";
    o.find(QStringLiteral("chip.moon"))->click();
    EXPECT_EQ(o.rig.prefs.placement(WidgetKind::moon), WidgetPlacement::always);

    advanceTo(view, OnboardingNavigator::ScreenKind::tour, OnboardingTourPage::pet);
    // Filled by the rig's portrait factory, which records each kind the page asks for.
    EXPECT_EQ(o.portraits, (QList<PetKind> {PetKind::cat, PetKind::dog}));
    // With the pet off beforehand, the click on the dog has to turn it on as well as choose the
    // kind.
    o.rig.prefs.setPetEnabled(false);
    o.find(QStringLiteral("pet.dog"))->click();
    EXPECT_TRUE(o.rig.prefs.petEnabled());
    EXPECT_EQ(o.rig.prefs.petKind(), PetKind::dog);
    auto* off = o.find<QPushButton>(QStringLiteral("petOff"));
    EXPECT_EQ(off->text(), QStringLiteral("No pet for now"));
    off->click();
    EXPECT_FALSE(o.rig.prefs.petEnabled());
    // Turning the pet off keeps the kind, so the dog is still the choice if it is enabled later.
    EXPECT_EQ(o.rig.prefs.petKind(), PetKind::dog);
    EXPECT_EQ(off->text(), QStringLiteral("Maybe later"));
}

TEST_F(OnboardingWizard, ReturnWalksToTheEndAndTheLastPressFinishes)
{
    OnboardingView* view = o.open(false);
    // Ten presses lead from step 0 to step 10, the last of the eleven screens. Finishing takes one
    // more, which is why done is still 0 after the loop.
    for (int i = 0; i < 10; ++i)
        press(view->primaryButton(), Qt::Key_Return);
    EXPECT_EQ(view->navigator().current().kind, OnboardingNavigator::ScreenKind::finish);
    EXPECT_EQ(view->primaryButton()->text(), QStringLiteral("Start using Kivo"));
    EXPECT_EQ(o.done, 0);
    press(view->primaryButton(), Qt::Key_Return);
    EXPECT_EQ(o.beforeFinish, 1);
    EXPECT_EQ(o.done, 1);
    EXPECT_EQ(o.rig.prefs.placements().size(), 0) << "a user who skipped everything changed no widget";

    // The live background shown all along is kept: an onboarded user
    // without a stored choice would otherwise start on the plain colour.
    EXPECT_EQ(o.rig.defaults.stringValue(PreferencesStore::backgroundModeKey), QStringLiteral("live"));
    // A second store over the same defaults stands for the next start of the app. It sees only
    // what was really saved, not what the first store holds in memory.
    o.rig.defaults.setBool(PreferencesStore::onboardedKey, true);
    PreferencesStore restarted(o.rig.defaults, o.rig.center);
    EXPECT_EQ(restarted.backgroundMode(), BackgroundMode::live);
}

TEST_F(OnboardingWizard, AStoredBackgroundChoiceIsLeftAsItWas)
{
    // Set before the window opens, so a stored choice exists and finishing must not replace it
    // with the live background.
    o.rig.prefs.setBackgroundMode(BackgroundMode::transparent);
    OnboardingView* view = o.open(false);
    // Jumps straight to the finish screen, index 10, so that the next advance ends the wizard.
    view->goTo(10);
    view->advance();
    EXPECT_EQ(o.done, 1);
    EXPECT_EQ(o.rig.prefs.backgroundMode(), BackgroundMode::transparent);
}

TEST_F(OnboardingWizard, TheTourFollowsTheStoredPersonaAndEscapeClosesIt)
{
    o.rig.defaults.setString(Personas::storedKey, QStringLiteral("founder"));
    OnboardingView* view = o.open(true);
    EXPECT_EQ(o.window->windowTitle(), QStringLiteral("What's new in Kivo"));
    EXPECT_EQ(view->progress()->count(), 8);
    // Two steps lead from the welcome over the wallpapers to the numbers page. In the default
    // order the second step would land on the notch page.
    view->advance();
    view->advance();
    EXPECT_EQ(view->navigator().current().page, OnboardingTourPage::numbers);
    EXPECT_EQ(o.rig.analyticsClient.eventNames().count(QStringLiteral("persona_applied")), 0);
    // Sent to the window itself and not to a button. Closing this way reports closed but not done,
    // so leaving early does not count as finishing.
    press(o.window, Qt::Key_Escape);
    EXPECT_EQ(o.closed, 1);
    EXPECT_EQ(o.done, 0);
}
