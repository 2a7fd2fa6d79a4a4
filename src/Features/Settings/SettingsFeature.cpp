#include "Features/Settings/SettingsFeature.h"

#include "Features/Settings/AboutPane.h"
#include "Features/Settings/DesktopsCard.h"
#include "Features/Settings/DisplayPane.h"
#include "Features/Settings/DisplaysCard.h"
#include "Features/Settings/EventCountdownsCard.h"
#include "Features/Settings/GeneralPane.h"
#include "Features/Settings/PermissionsPane.h"
#include "Features/Settings/SettingsWindow.h"
#include "Platform/Clock.h"
#include "Platform/Defaults.h"
#include "Platform/DesktopSettingsPages.h"
#include "Platform/NotificationCenter.h"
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
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsPaneContext.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsServices.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetOptions.h"

#include <KivoBuildSettings.h>
#include <QDesktopServices>
#include <QUrl>

SettingsFeature::SettingsFeature(ServicesFactory services, SettingsPaneRegistry& registry)
    : m_factory(std::move(services))
    , m_registry(registry)
{
}

SettingsServices& SettingsFeature::services()
{
    if (!m_services)
        m_services.emplace(m_factory());
    return *m_services;
}

SettingsFeature::~SettingsFeature()
{
    // The registrations reach into this object.
    if (m_started)
        stop();
    delete m_window.data();
}

SettingsServices SettingsFeature::systemServices(AppState& state)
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

void SettingsFeature::start()
{
    m_started = true;
    m_registry.registerPane(SettingsTab::display, [](const SettingsPaneContext& c) { return new DisplayPane(c); });
    m_registry.registerPane(SettingsTab::general, [](const SettingsPaneContext& c) { return new GeneralPane(c); });
    m_registry.registerPane(
        SettingsTab::permissions, [](const SettingsPaneContext& c) { return new PermissionsPane(c); });
    m_registry.registerPane(SettingsTab::about, [](const SettingsPaneContext& c) { return new AboutPane(c); });
    // The pet pane places these two cards bound to the pet's own choices.
    m_registry.registerCard(SettingsAnchors::petDisplays, [](const SettingsPaneContext& c) -> QWidget* {
        PreferencesStore& prefs = c.services.prefs;
        return new DisplaysCard(QStringLiteral("Show the pet on"),
            QStringLiteral("One monitor, or let it roam every display."),
            {[&prefs] { return prefs.petDisplaySelection(); },
                [&prefs](const DisplaySelection& selection) { prefs.setPetDisplaySelection(selection); }},
            prefs, c.services.screens);
    });
    m_registry.registerCard(SettingsAnchors::petDesktopsCard, [](const SettingsPaneContext& c) -> QWidget* {
        PreferencesStore& prefs = c.services.prefs;
        return new DesktopsCard(QStringLiteral("Show the pet on desktops"),
            QStringLiteral("Every desktop, or only the ones you pick."),
            {[&prefs] { return prefs.petDesktopSelection(); },
                [&prefs](const DesktopSelection& selection) { prefs.setPetDesktopSelection(selection); }},
            prefs, c.services.spaces, c.services.spacesBackend);
    });
    WidgetOptions::registerPanel(WidgetKind::countdowns, [this] {
        SettingsServices& services = this->services();
        return new EventCountdownsCard(services.prefs, services.clock);
    });
}

void SettingsFeature::stop()
{
    m_started = false;
    WidgetOptions::unregisterPanel(WidgetKind::countdowns);
    for (const SettingsTab tab :
        {SettingsTab::display, SettingsTab::general, SettingsTab::permissions, SettingsTab::about})
        m_registry.unregisterPane(tab);
}

SettingsWindow* SettingsFeature::window()
{
    if (!m_window)
        m_window = new SettingsWindow(services(), m_registry);
    return m_window;
}
