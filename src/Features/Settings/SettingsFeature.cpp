/*
 * Plugs the settings panes and cards into the shared registry and owns the settings window.
 * registerWith() passes the registry on to registerPanes(), which stores it and adds factories
 * that run when a pane, card or row is wanted. The services and the window are created at first
 * use, so registering alone builds neither. registerPanes() has to come before window(), which
 * needs the stored registry.
 */
#include "Features/Settings/SettingsFeature.h"

#include "Features/Settings/AboutPane.h"
#include "Features/Settings/DesktopsCard.h"
#include "Features/Settings/DisplayPane.h"
#include "Features/Settings/DisplaysCard.h"
#include "Features/Settings/EventCountdownsCard.h"
#include "Features/Settings/GeneralPane.h"
#include "Features/Settings/PermissionsPane.h"
#include "Features/Settings/SettingsWindow.h"
#include "Features/Settings/WidgetPlacementRow.h"
#include "State/PreferencesStore.h"
#include "Surface/FeatureContext.h"
#include "Surface/Settings/SettingsAnchors.h"
#include "Surface/Settings/SettingsPaneContext.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsServices.h"
#include "Surface/WidgetOptions.h"

#include <QFrame>

SettingsFeature::SettingsFeature(ServicesFactory services)
    : m_factory(std::move(services))
{
}

// The factory runs on the first call and its result is kept, so the window and the countdown
// options work on the same services.
SettingsServices& SettingsFeature::services()
{
    if (!m_services)
        m_services.emplace(m_factory());
    return *m_services;
}

SettingsFeature::~SettingsFeature()
{
    // The registrations reach into this object.
    m_registrations.reset();
    // The window was given references to the services and the registry, so it is deleted here,
    // while the services member still exists. Deleting a null pointer is harmless if no window was
    // made.
    delete m_window.data();
}

void SettingsFeature::registerWith(FeatureContext& context)
{
    registerPanes(context.panes);
}

void SettingsFeature::registerPanes(SettingsPaneRegistry& registry)
{
    // Kept as a bare pointer for window(), so the registry has to outlive this feature.
    m_registry = &registry;
    m_registrations += m_registry->registerPane(
        SettingsTab::display, [](const SettingsPaneContext& c) { return new DisplayPane(c); });
    m_registrations += m_registry->registerPane(
        SettingsTab::general, [](const SettingsPaneContext& c) { return new GeneralPane(c); });
    m_registrations += m_registry->registerPane(
        SettingsTab::permissions, [](const SettingsPaneContext& c) { return new PermissionsPane(c); });
    m_registrations
        += m_registry->registerPane(SettingsTab::about, [](const SettingsPaneContext& c) { return new AboutPane(c); });
    // The pet pane places these two cards bound to the pet's own choices.
    m_registrations
        += m_registry->registerCard(SettingsAnchors::petDisplays, [](const SettingsPaneContext& c) -> QWidget* {
               PreferencesStore& prefs = c.services.prefs;
               return new DisplaysCard(QStringLiteral("Show the pet on"),
                   QStringLiteral("One monitor, or let it roam every display."),
                   {[&prefs] { return prefs.petDisplaySelection(); },
                       [&prefs](const DisplaySelection& selection) { prefs.setPetDisplaySelection(selection); }},
                   prefs, c.services.screens);
           });
    m_registrations
        += m_registry->registerCard(SettingsAnchors::petDesktopsCard, [](const SettingsPaneContext& c) -> QWidget* {
               PreferencesStore& prefs = c.services.prefs;
               return new DesktopsCard(QStringLiteral("Show the pet on desktops"),
                   QStringLiteral("Every desktop, or only the ones you pick."),
                   {[&prefs] { return prefs.petDesktopSelection(); },
                       [&prefs](const DesktopSelection& selection) { prefs.setPetDesktopSelection(selection); }},
                   prefs, c.services.spaces, c.services.spacesBackend);
           });
    m_registrations += m_registry->setPlacementRow([](WidgetKind kind, const SettingsPaneContext& c) -> QWidget* {
        return new WidgetPlacementRow(kind, c.services.prefs, c.services.center, c.registry, false);
    });
    // This factory captures the feature itself, which is why the destructor drops the
    // registrations first. It asks for the services when it is run, not now, so registering does
    // not trigger their creation.
    m_registrations += registerOptions(m_registry->options(), WidgetKind::countdowns, [this] {
        SettingsServices& services = this->services();
        return new EventCountdownsCard(services.prefs, services.clock);
    });
}

SettingsWindow* SettingsFeature::window()
{
    // Fails in debug builds if the window is requested before registerPanes() has stored a
    // registry.
    Q_ASSERT(m_registry);
    if (!m_window)
        m_window = new SettingsWindow(services(), *m_registry);
    return m_window;
}
