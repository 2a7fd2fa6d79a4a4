/*
 * Gathers the session's objects and the process-wide system services into the bundles that the
 * features and the settings window work with. Neither function keeps anything; the session and the
 * other arguments must live as long as the references in the bundles are used.
 */
#include "Shell/ProgramServices.h"
#include "Shell/Session.h"

#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/NotificationCenter.h"
#include "Platform/ReduceMotion.h"
#include "Platform/Scheduler.h"
#include "Platform/Screens.h"
#include "Platform/SpacesBackend.h"
#include "State/Analytics.h"
#include "State/DesktopIconsManager.h"
#include "State/LaunchAtLogin.h"
#include "State/PermissionsManager.h"
#include "State/PreferencesStore.h"
#include "State/SpacesManager.h"
#include "State/UpdaterController.h"
#include "Surface/MenuProviders.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetContentTests.h"

#include <KivoBuildSettings.h>
#include <QDesktopServices>
#include <QUrl>

FeatureContext ProgramServices::features(
    Session& session, AppState& state, WidgetViewFactory& views, NotchDropSlot& notchDrops)
{
    // The values are matched by position, so their order must follow FeatureContext; a new member
    // there needs its value at the same place here.
    return FeatureContext {state, session.prefs(), session.defaults(), session.center(), Scheduler::system(),
        Clock::system(), Screens::system(), ReduceMotion::system(), session.permissions(), session.analytics(), views,
        session.contentTests(), session.menus(), session.panes(), notchDrops};
}

SettingsServices ProgramServices::settings(Session& session, AppState& state)
{
    // Matched by position as well. The update callback holds the session by reference and asks for
    // its updater only when called, so the session must still exist then. The link callback
    // returns what openUrl() reports, so its caller can tell when no link was opened.
    return SettingsServices {
        state,
        session.prefs(),
        session.defaults(),
        session.center(),
        session.permissions(),
        session.analytics(),
        Clock::system(),
        Scheduler::system(),
        Screens::system(),
        session.spaces(),
        SpacesBackend::system(),
        session.launchAtLogin(),
        session.desktopIcons(),
        DesktopSettingsPages::system(),
        session.contentTests(),
        [&session] { session.updater().checkForUpdates(); },
        QStringLiteral(KIVO_SUPPORT_URL),
        [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); },
    };
}
