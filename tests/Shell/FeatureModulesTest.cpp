#include "AssembledProgram.h"
#include "Catalogue/WidgetKindInfo.h"
#include "Features/Onboarding/OnboardingModule.h"
#include "Features/Onboarding/OnboardingView.h"
#include "Features/Wellbeing/WellbeingModule.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/CalendarSource.h"
#include "State/AppState.h"
#include "Surface/MenuProviders.h"
#include "Surface/Settings/ToggleSwitch.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"
#include "support/FeatureRig.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(FeatureModules, NamesAreUnique)
{
    AssembledProgram program;
    QSet<QString> names;
    for (const auto& module : program.modules) {
        EXPECT_FALSE(names.contains(module->name())) << module->name().toStdString();
        names.insert(module->name());
    }
}

TEST(FeatureModules, EveryKindPlacedByDefaultHasAView)
{
    AssembledProgram program;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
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
    std::unique_ptr<QWidget> window(onboarding->makeWindow(false, {}, {}));
    auto* view = window->findChild<OnboardingView*>();
    ASSERT_NE(view, nullptr);
    view->goTo(6);
    ASSERT_EQ(view->navigator().current().page, OnboardingTourPage::wellbeing);
    auto* water = window->findChild<ToggleSwitch*>(QStringLiteral("waterReminders"));
    ASSERT_NE(water, nullptr) << "the wellbeing page has its switches";
    EXPECT_EQ(water->isChecked(), wellbeing->settings()->waterReminders());
    water->click();
    EXPECT_FALSE(wellbeing->settings()->waterReminders()) << "the reminder engine's own settings follow";
    wellbeing->settings()->setWaterReminders(true);
    EXPECT_TRUE(water->isChecked()) << "and the page follows the settings window";
}
