#include "Shell/ProgramServices.h"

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

FeatureContext ProgramServices::features(AppState& state, WidgetViewFactory& views, NotchDropSlot& notchDrops)
{
    return FeatureContext {state, PreferencesStore::shared(), Defaults::standard(), NotificationCenter::defaultCenter(),
        Scheduler::system(), Clock::system(), Screens::system(), ReduceMotion::system(), PermissionsManager::shared(),
        Analytics::shared(), views, WidgetContentTests::shared(), MenuProviders::shared(),
        SettingsPaneRegistry::shared(), notchDrops};
}

SettingsServices ProgramServices::settings(AppState& state)
{
    return SettingsServices {
        state,
        PreferencesStore::shared(),
        Defaults::standard(),
        NotificationCenter::defaultCenter(),
        PermissionsManager::shared(),
        Analytics::shared(),
        Clock::system(),
        Scheduler::system(),
        Screens::system(),
        SpacesManager::shared(),
        SpacesBackend::system(),
        LaunchAtLogin::shared(),
        DesktopIconsManager::shared(),
        DesktopSettingsPages::system(),
        WidgetContentTests::shared(),
        [] { UpdaterController::shared().checkForUpdates(); },
        QStringLiteral(KIVO_SUPPORT_URL),
        [](const QString& url) { return QDesktopServices::openUrl(QUrl(url)); },
    };
}
