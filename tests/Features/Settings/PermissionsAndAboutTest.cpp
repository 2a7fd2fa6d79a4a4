#include "Core/NotificationNames.h"
#include "Features/Settings/AboutPane.h"
#include "Features/Settings/PermissionsPane.h"
#include "SettingsRig.h"
#include "Surface/Settings/SettingPermissionRow.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsGroup.h"
#include "Surface/Settings/SettingsToggleRow.h"
#include "Surface/Settings/ToggleSwitch.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(PermissionsPane, RowsFollowTheManagersFlags)
{
    SettingsRig rig;
    rig.accessibility.trusted = false;
    rig.calendars.reminders = AuthorizationStatus::denied;
    rig.permissions.refresh();
    PermissionsPane pane(rig.context);
    SettingsRig::settle();
    ASSERT_EQ(pane.rows().size(), 4);
    EXPECT_FALSE(pane.rows().at(0)->isGranted());
    EXPECT_TRUE(pane.rows().at(1)->isGranted());
    EXPECT_TRUE(pane.rows().at(2)->isGranted());
    EXPECT_FALSE(pane.rows().at(3)->isGranted());
    ASSERT_NE(pane.rows().at(3)->allowButton(), nullptr);

    // Granted elsewhere: "Refresh" turns the row green.
    rig.calendars.reminders = AuthorizationStatus::granted;
    pane.refreshButton()->click();
    SettingsRig::settle();
    EXPECT_TRUE(pane.rows().at(3)->isGranted());
    EXPECT_EQ(pane.rows().at(3)->allowButton(), nullptr);
}

TEST(PermissionsPane, AllowAsksTheManagerAndAFlagChangeRebuildsTheRow)
{
    SettingsRig rig;
    rig.location.current = AuthorizationStatus::notDetermined;
    rig.permissions.refresh();
    PermissionsPane pane(rig.context);
    SettingsRig::settle();
    ASSERT_FALSE(pane.rows().at(1)->isGranted());
    rig.location.current = AuthorizationStatus::granted;
    pane.rows().at(1)->allowButton()->click(); // rebuilt while it handles its click
    SettingsRig::settle();
    EXPECT_EQ(rig.location.requests, 1);
    EXPECT_TRUE(pane.rows().at(1)->isGranted());
}

TEST(PermissionsPane, InputActivityThatStaysOffLeadsToTheExplanation)
{
    SettingsRig rig;
    rig.accessibility.trusted = false;
    rig.permissions.refresh();
    PermissionsPane pane(rig.context);
    SettingsRig::settle();
    pane.rows().at(0)->allowButton()->click();
    EXPECT_EQ(rig.navigator.pendingAnchor(), SettingsAnchors::permHelp);
    ASSERT_NE(pane.explanation(), nullptr);
}

TEST(PermissionsPane, LocationWithoutItsServiceSaysWhatToInstall)
{
    SettingsRig rig;
    rig.location.current = AuthorizationStatus::restricted;
    rig.location.missing = true;
    rig.permissions.refresh();
    PermissionsPane pane(rig.context);
    SettingsRig::settle();
    SettingPermissionRow* row = pane.rows().at(1);
    ASSERT_FALSE(row->isGranted());
    QStringList texts;
    for (const QLabel* label : row->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_TRUE(texts.join(u' ').contains(QStringLiteral("geoclue-2.0"))) << qPrintable(texts.join(u'|'));
    row->allowButton()->click();
    SettingsRig::settle();
    EXPECT_EQ(rig.navigator.pendingAnchor(), SettingsAnchors::permHelp) << "Allow shows what to install";

    // Installed later: Refresh brings the usual line back.
    rig.location.missing = false;
    rig.location.current = AuthorizationStatus::granted;
    pane.refreshButton()->click();
    SettingsRig::settle();
    texts.clear();
    for (const QLabel* label : pane.rows().at(1)->findChildren<QLabel*>())
        texts << label->text();
    EXPECT_FALSE(texts.join(u' ').contains(QStringLiteral("geoclue"))) << qPrintable(texts.join(u'|'));
}

TEST(PermissionsPane, PrivacySettingsOpenTheDesktopsPageOrTheExplanation)
{
    struct Case {
        const char* name;
        bool desktopHasPage;
        QString label;
        int pagesOpened;
        QStringList openTabRequests;
    };
    const Case cases[] = {
        {"a desktop with a settings page", true, PermissionsPane::openSettingsLabel(), 1, {}},
        {"a desktop without one", false, QStringLiteral("How to allow these"), 0, {QStringLiteral("privacy")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SettingsRig rig;
        rig.pages.present = c.desktopHasPage;
        QStringList requests;
        rig.center.observe(NotificationNames::zeltOpenSettingsTab, &rig.center,
            [&requests](const Notification& n) { requests << n.userInfo.value(QStringLiteral("tab")).toString(); });
        PermissionsPane pane(rig.context);
        EXPECT_EQ(pane.openSettingsButton()->text(), c.label);
        pane.openSettingsButton()->click();
        EXPECT_EQ(rig.pages.opened.size(), c.pagesOpened);
        EXPECT_EQ(requests, c.openTabRequests);
    }
}

TEST(AboutPane, TheStatisticsSwitchSendsItsLastEventBeforeStoringOff)
{
    SettingsRig rig;
    AboutPane pane(rig.context);
    EXPECT_TRUE(pane.statsRow()->isOn());
    pane.statsRow()->toggle()->click();
    EXPECT_EQ(rig.defaults.boolValue(Analytics::enabledKey), false);
    EXPECT_EQ(rig.events().count(QStringLiteral("analytics_disabled")), 1);
    // Off now: later events are dropped, turning it on sends nothing.
    pane.statsRow()->toggle()->click();
    EXPECT_EQ(rig.defaults.boolValue(Analytics::enabledKey), true);
    EXPECT_EQ(rig.events().count(QStringLiteral("analytics_disabled")), 1);
    EXPECT_TRUE(pane.statsRow()->isOn());
}

TEST(AboutPane, StartsTheStatisticsWhenTurnedOnWithoutARestart)
{
    SettingsRig rig;
    Defaults defaults {QString()};
    defaults.setBool(Analytics::enabledKey, false);
    FakeAnalyticsClient client;
    Analytics analytics(defaults, client, rig.clock, rig.wake);
    analytics.start(); // what start-up does: nothing, since it is off
    ASSERT_FALSE(analytics.isStarted());
    SettingsServices services = rig.services;
    SettingsServices own {services.state, services.prefs, defaults, services.center, services.permissions, analytics,
        services.clock, services.scheduler, services.screens, services.spaces, services.spacesBackend,
        services.launchAtLogin, services.desktopIcons, services.desktopPages, services.contentTests,
        services.checkForUpdates, services.supportUrl, services.openUrl};
    SettingsPaneContext context {own, rig.navigator, rig.registry, [](SettingsTab) {}};
    AboutPane pane(context);
    EXPECT_FALSE(pane.statsRow()->isOn());
    pane.statsRow()->toggle()->click();
    EXPECT_TRUE(analytics.isStarted());
    EXPECT_EQ(client.initializeCount, 1);
}

TEST(AboutPane, UpdatesAndSupportReachTheirServices)
{
    SettingsRig rig;
    AboutPane pane(rig.context);
    pane.updatesButton()->click();
    EXPECT_EQ(rig.updateChecks, 1);
    pane.supportButton()->click();
    EXPECT_EQ(rig.openedUrls, QStringList {QStringLiteral("https://example.org/support")});
    EXPECT_TRUE(pane.versionText().startsWith(QStringLiteral("Version ")));

    // No address in the build: nothing to press.
    rig.services.supportUrl = QString();
    AboutPane none(rig.context);
    EXPECT_FALSE(none.supportButton()->isEnabled());
}

} // namespace
