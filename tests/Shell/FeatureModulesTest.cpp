/*
 * Checks the program's feature modules as a whole: unique names, a view for each kind placed by
 * default, stores shared between modules, and a complete withdrawal on stop. Most tests take an
 * AssembledProgram, whose modules are registered but not started. The last one registers and stops
 * the modules itself and compares the registries before, during and after, using registries() to
 * turn their contents into a list of lines.
 */
#include "AssembledProgram.h"
#include "Catalogue/WidgetKindInfo.h"
#include "Features/Onboarding/OnboardingModule.h"
#include "Features/Onboarding/OnboardingView.h"
#include "Features/Wellbeing/WellbeingModule.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/CalendarSource.h"
#include "State/AppState.h"
#include "Surface/MenuProviders.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsTab.h"
#include "Surface/Settings/ToggleSwitch.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetOptions.h"
#include "Surface/WidgetViewFactory.h"
#include "support/FeatureRig.h"
#include "support/ProcessSession.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(FeatureModules, NamesAreUnique)
{
    AssembledProgram program;
    QSet<QString> names;
    for (const auto& module : program.modules) {
        // Looked up before it is inserted, since a name put in first would always be found.
        EXPECT_FALSE(names.contains(module->name())) << module->name().toStdString();
        names.insert(module->name());
    }
}

TEST(FeatureModules, EveryKindPlacedByDefaultHasAView)
{
    AssembledProgram program;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        // Kinds that are off on a fresh install are passed over, so a missing view for one of them
        // does not fail the test.
        if (info.defaultPlacement != WidgetPlacement::off) {
            EXPECT_TRUE(program.views.hasView(info.kind))
                << info.rawValue << " is placed on a fresh install but has no view";
        }
    }
}

TEST(FeatureModules, TheWizardSwitchesTheRunningWellbeingReminders)
{
    AssembledProgram program;
    auto* onboarding = FeatureModules::find<OnboardingModule>(program.modules);
    auto* wellbeing = FeatureModules::find<WellbeingModule>(program.modules);
    ASSERT_NE(onboarding, nullptr);
    ASSERT_NE(wellbeing, nullptr);
    // Declared after program, so the window and its page are destroyed while the modules still
    // exist.
    std::unique_ptr<QWidget> window(onboarding->makeWindow(false, {}, {}));
    auto* view = window->findChild<OnboardingView*>();
    ASSERT_NE(view, nullptr);
    view->goTo(6);
    // The step number depends on the order of the tour. This check stops the test with a clear
    // cause if a page is added or moved before the wellbeing page.
    ASSERT_EQ(view->navigator().current().page, OnboardingTourPage::wellbeing);
    auto* water = window->findChild<ToggleSwitch*>(QStringLiteral("waterReminders"));
    ASSERT_NE(water, nullptr) << "the wellbeing page has its switches";
    EXPECT_EQ(water->isChecked(), wellbeing->settings()->waterReminders());
    water->click();
    // A click flips the switch, so expecting false also relies on water reminders being on in the
    // beginning. Reading the module's own settings shows that the wizard does not work on a copy.
    EXPECT_FALSE(wellbeing->settings()->waterReminders()) << "the reminder engine's own settings follow";
    wellbeing->settings()->setWaterReminders(true);
    EXPECT_TRUE(water->isChecked()) << "and the page follows the settings window";
}

namespace {

// Everything the feature registries hold, as lines a failure can name.
QStringList registries(const FeatureRig& rig)
{
    // Kinds and tabs are walked in their fixed order, so two snapshots with the same registrations
    // give equal lists and a difference can be read by name.
    QStringList held;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        const QString kind = info.rawValue;
        if (rig.views.hasView(info.kind))
            held << QStringLiteral("view ") + kind;
        if (rig.contentTests.hasTest(info.kind))
            held << QStringLiteral("content test ") + kind;
        if (rig.panes.options().hasPanel(info.kind))
            held << QStringLiteral("options panel ") + kind;
        if (rig.panes.needsConnectionHint(info.kind))
            held << QStringLiteral("connection hint ") + kind;
    }
    if (rig.views.hasIntegrationCards())
        held << QStringLiteral("integration cards");
    for (const SettingsTabs::Group& group : SettingsTabs::groups()) {
        for (const SettingsTab tab : group.tabs) {
            if (rig.panes.hasPane(tab))
                held << QStringLiteral("pane ") + SettingsPaneRegistry::paneTitle(tab);
        }
    }
    QStringList cards = rig.panes.cardAnchors();
    // Sorted so that a different order of registration does not count as a difference.
    cards.sort();
    for (const QString& anchor : cards)
        held << QStringLiteral("card ") + anchor;
    if (rig.panes.hasConnectionHint())
        held << QStringLiteral("connection hint");
    if (rig.panes.hasPlacementRow())
        held << QStringLiteral("placement row");
    const MenuProviders& menus = rig.menus;
    // Callbacks count as filled when they can be called and timers when it has a value; the
    // callbacks are only tested, not run.
    const std::pair<const char*, bool> menuSlots[] = {{"wellbeing items", bool(menus.wellbeingItems)},
        {"connected items", bool(menus.connectedItems)}, {"custom wallpapers", bool(menus.customWallpapers)},
        {"timers", menus.timers.has_value()}, {"sticky note editor", bool(menus.showStickyNoteEditor)}};
    for (const auto& [slot, filled] : menuSlots) {
        if (filled)
            held << QStringLiteral("menu ") + QLatin1String(slot);
    }
    if (rig.notchDrops.target)
        held << QStringLiteral("notch drop target");
    return held;
}

} // namespace

// A module that is stopped takes back all it registered, so the program can
// stop a feature and build it again without stale views, panes or menu
// entries that point into a module's freed stores. The modules are
// registered and stopped twice but not started: starting sends web requests
// whose answers would arrive during later tests.
TEST(FeatureModules, StoppingEveryModuleLeavesTheRegistriesAsTheyWere)
{
    FeatureRig rig;
    CalendarSource calendar {[] { return QStringList(); }};
    // Taken before the modules are built, so anything registered while they are being constructed
    // would also have to be gone after the stop.
    const QStringList before = registries(rig);
    FeatureModules::List modules = FeatureModules::production(processSession(), rig.state, calendar);
    QStringList registered;
    // The second round catches what one cannot: a module that stops well but does not register
    // again, or that registers something different the next time.
    for (int round = 1; round <= 2; ++round) {
        for (const auto& module : modules)
            module->registerWith(rig.context);
        const QStringList now = registries(rig);
        EXPECT_NE(now, before) << "round " << round << ": the modules registered nothing";
        if (round == 1)
            registered = now;
        else
            EXPECT_EQ(now, registered) << "registering again gives what the first round gave";
        // Stopped in the reverse of the order of registration, so a module goes before those
        // registered ahead of it.
        for (auto it = modules.rbegin(); it != modules.rend(); ++it)
            (*it)->stop();
        EXPECT_EQ(registries(rig), before) << "round " << round << ": stopping left registrations behind";
    }
}
