#pragma once

#include "Features/Settings/AboutPane.h"
#include "Features/Settings/DisplayPane.h"
#include "Features/Settings/GeneralPane.h"
#include "Features/Settings/PermissionsPane.h"
#include "Features/Wellbeing/WBStore.h"
#include "Features/Wellbeing/WellbeingSettings.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopIcons.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/NotificationCenter.h"
#include "Platform/SystemSettingsLinks.h"
#include "Platform/WakeNotifier.h"
#include "State/Analytics.h"
#include "State/AppState.h"
#include "State/DesktopIconsManager.h"
#include "State/LaunchAtLogin.h"
#include "State/PermissionsManager.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"
#include "Surface/Settings/SettingsNavigator.h"
#include "Surface/Settings/SettingsPaneContext.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsServices.h"
#include "Surface/WidgetContentTests.h"
#include "support/FakeAccessibilityBackend.h"
#include "support/FakeAnalyticsClient.h"
#include "support/FakeCalendarPermissionBackend.h"
#include "support/FakeLocationPermissionBackend.h"
#include "support/FakeLoginItem.h"
#include "support/FakeScreens.h"
#include "support/FakeSpacesBackend.h"
#include "support/VirtualClock.h"
#include "support/WaitingWidgets.h"

#include <QCoreApplication>
#include <QLocale>
#include <memory>

// A desktop setting for its icons that records what it is asked.
class RigDesktopIcons : public DesktopIcons
{
public:
    bool supported = true;
    bool visible = true;
    QList<bool> sets;
    std::function<void()> onSet; // runs when a change is asked for
    bool isSupported() const override { return supported; }
    QString backendName() const override { return supported ? QStringLiteral("rig") : QString(); }
    void queryVisible(std::function<void(bool)> done) override { done(visible); }
    void setVisible(bool show, std::function<void(bool)> done) override
    {
        if (onSet)
            onSet();
        sets << show;
        visible = show;
        done(true);
    }
};

// The desktop's settings application, present or not as the test says.
class RigDesktopPages : public DesktopSettingsPages
{
public:
    bool present = false;
    QList<Page> opened;
    QString appName() const override { return present ? QStringLiteral("Settings") : QString(); }
    bool canOpen(Page) const override { return present; }
    bool open(Page page) override
    {
        opened << page;
        return present;
    }
};

// Everything a settings window works with, private to one test: in-memory
// defaults, the virtual clock as clock and scheduler, fake screens,
// desktops, login item, desktop icons and permission sources.
struct SettingsRig {
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center, QLocale(QLocale::English, QLocale::UnitedStates)};
    // Wellbeing's settings join the registry as in the program, so the
    // window's search holds their rows.
    WBStore wellbeingStore {defaults};
    WellbeingSettings wellbeingSettings {wellbeingStore};
    SettingsRegistry::Registration wellbeingRows = prefs.registry().add(wellbeingSettings);
    AppState state {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    VirtualClock clock {QDateTime(QDate(2026, 3, 4), QTime(10, 30))};
    FakeAnalyticsClient analyticsClient;
    WakeNotifier wake;
    Analytics analytics {defaults, analyticsClient, clock, wake};
    FakeAccessibilityBackend accessibility;
    FakeLocationPermissionBackend location;
    FakeCalendarPermissionBackend calendars;
    RigDesktopPages pages;
    SystemSettingsLinks links {center, &pages};
    PermissionsManager permissions {accessibility, location, calendars, links, clock};
    FakeScreens screens;
    FakeSpacesBackend spacesBackend;
    SpacesManager spaces {spacesBackend, clock};
    FakeLoginItem loginItem;
    LaunchAtLogin launchAtLogin {loginItem};
    RigDesktopIcons icons;
    DesktopIconsManager desktopIcons {icons};
    WidgetContentTests contentTests;
    int updateChecks = 0;
    QStringList openedUrls;
    SettingsServices services {state, prefs, defaults, center, permissions, analytics, clock, clock, screens, spaces,
        spacesBackend, launchAtLogin, desktopIcons, pages, contentTests, [this] { ++updateChecks; },
        QStringLiteral("https://example.org/support"),
        [this](const QString& url) {
            openedUrls << url;
            return true;
        }};
    SettingsPaneRegistry registry;
    SettingsNavigator navigator {clock};
    QList<SettingsTab> selectedTabs;
    SettingsPaneContext context {services, navigator, registry, [this](SettingsTab tab) { selectedTabs << tab; }};

    SettingsRig()
    {
        registerWaitingWidgets(contentTests);
        analytics.start();
        screens.setScreens({FakeScreens::make(QStringLiteral("DEL-A0B1-00000001"), QRect(0, 0, 1920, 1080), {}, true)});
        spacesBackend.count = 3;
        spacesBackend.current = 0;
        registry.registerPane(SettingsTab::display, [](const SettingsPaneContext& c) { return new DisplayPane(c); });
        registry.registerPane(SettingsTab::general, [](const SettingsPaneContext& c) { return new GeneralPane(c); });
        registry.registerPane(
            SettingsTab::permissions, [](const SettingsPaneContext& c) { return new PermissionsPane(c); });
        registry.registerPane(SettingsTab::about, [](const SettingsPaneContext& c) { return new AboutPane(c); });
    }

    QStringList events() const { return analyticsClient.eventNames(); }

    // Posted events, deferred deletions and queued calls.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
};
