/*
 * Forwards the program's lifecycle calls to the sampling coordinator, the feature modules and the
 * notch module. createCoordinator() must come first: until then the other coordinator calls do
 * nothing. The notch calls likewise do nothing when the list holds no notch module.
 */
#include "Shell/ProductionFeatureHubs.h"

#include "Features/Notch/NotchModule.h"
#include "Sampling/SamplingCoordinator.h"
#include "Shell/ProductionSampling.h"

ProductionFeatureHubs::ProductionFeatureHubs(FeatureModules::List modules, Session& session, CalendarSource& calendars)
    : m_modules(std::move(modules))
    , m_session(session)
    , m_calendars(calendars)
    , m_notch(FeatureModules::find<NotchModule>(m_modules))
{
}

// Defined here because destroying the unique_ptr needs the full SamplingCoordinator type, which
// the header only declares.
ProductionFeatureHubs::~ProductionFeatureHubs() = default;

void ProductionFeatureHubs::createCoordinator(AppState& state)
{
    // Exactly one per run.
    if (!m_coordinator)
        m_coordinator = makeProductionSampling(m_session, state, m_calendars);
}

void ProductionFeatureHubs::startCoordinator()
{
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

void ProductionFeatureHubs::startFeatures()
{
    for (const auto& module : m_modules)
        module->start();
}

void ProductionFeatureHubs::stopFeatures()
{
    for (const auto& module : m_modules)
        module->stop();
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
