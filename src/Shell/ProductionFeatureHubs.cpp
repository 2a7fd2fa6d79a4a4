#include "Shell/ProductionFeatureHubs.h"

#include "Features/Notch/NotchModule.h"
#include "State/PreferencesStore.h"

#include "Sampling/SamplingCoordinator.h"
#include "Shell/ProductionSampling.h"

ProductionFeatureHubs::ProductionFeatureHubs(std::vector<std::unique_ptr<FeatureModule>> modules,
    PreferencesStore& prefs, WidgetViewFactory& views, CalendarSource& calendars)
    : m_modules(std::move(modules))
    , m_prefs(prefs)
    , m_views(views)
    , m_calendars(calendars)
{
}

ProductionFeatureHubs::~ProductionFeatureHubs() = default;

void ProductionFeatureHubs::createCoordinator(AppState& state)
{
    // Exactly one per run.
    if (!m_coordinator)
        m_coordinator = makeProductionSampling(state, m_prefs, m_calendars);
    // The notch panel is made over the same model, on its first sync.
    if (!m_notch)
        m_notch = std::make_unique<NotchModule>(state, m_prefs, m_views);
}

void ProductionFeatureHubs::startCoordinator()
{
    // The integration keys are read from the keyring alongside the first
    // pass; once they are in, the store asks for another.
    startModule(QStringLiteral("integrations"));
    if (m_coordinator)
        m_coordinator->start();
}

void ProductionFeatureHubs::persistCoordinator()
{
    if (m_coordinator)
        m_coordinator->persist();
}

void ProductionFeatureHubs::startInputMonitor()
{
    if (m_coordinator)
        m_coordinator->input().start();
}

void ProductionFeatureHubs::startStorage()
{
    startModule(QStringLiteral("storage"));
}

void ProductionFeatureHubs::startEveryday(AppState&)
{
    startModule(QStringLiteral("everyday"));
}

void ProductionFeatureHubs::stopFeatures()
{
    for (const auto& module : m_modules)
        module->stop();
}

void ProductionFeatureHubs::startModule(const QString& name)
{
    for (const auto& module : m_modules) {
        if (module->name() == name)
            module->start();
    }
}

void ProductionFeatureHubs::startNotchPanel()
{
    if (m_notch)
        m_notch->startPanel();
}

void ProductionFeatureHubs::stopNotchPanel()
{
    if (m_notch)
        m_notch->stopPanel();
}

void ProductionFeatureHubs::notchScreensChanged()
{
    if (m_notch)
        m_notch->screensChanged();
}
