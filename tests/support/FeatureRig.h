#pragma once

#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SystemSettingsLinks.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/PermissionsManager.h"
#include "State/PreferencesStore.h"
#include "Surface/FeatureContext.h"
#include "Surface/MenuProviders.h"
#include "Surface/NotchDropTarget.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"
#include "support/FakeAccessibilityBackend.h"
#include "support/FakeAnalyticsClient.h"
#include "support/FakeCalendarPermissionBackend.h"
#include "support/FakeLocationPermissionBackend.h"
#include "support/FakeReduceMotion.h"
#include "support/FakeScreens.h"
#include "support/VirtualClock.h"

#include <QLocale>

// A feature module's whole world, private to one test: in-memory settings,
// the virtual clock as clock and scheduler, fake screens and permission
// sources, and fresh registries.
struct FeatureRig {
    explicit FeatureRig(const QDateTime& now = QDateTime(QDate(2026, 3, 4), QTime(10, 30)))
        : state(now)
        , clock(now)
    {
    }

    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    AppState state;
    VirtualClock clock;
    FakeScreens screens;
    FakeReduceMotion reduceMotion;
    FakeAnalyticsClient analyticsClient;
    WakeNotifier wake;
    Analytics analytics {defaults, analyticsClient, clock, wake};
    FakeAccessibilityBackend accessibility;
    FakeLocationPermissionBackend location;
    FakeCalendarPermissionBackend calendars;
    SystemSettingsLinks links {center, nullptr};
    PermissionsManager permissions {accessibility, location, calendars, links, clock};
    WidgetContentTests contentTests;
    WidgetViewFactory views {contentTests};
    MenuProviders menus;
    SettingsPaneRegistry panes;
    NotchDropSlot notchDrops;
    FeatureContext context {state, prefs, defaults, center, clock, clock, screens, reduceMotion, permissions, analytics,
        views, contentTests, menus, panes, notchDrops};
};
