#include "Shell/ProductionFeatureHubs.h"

#include "Sampling/SamplingCoordinator.h"

ProductionFeatureHubs::ProductionFeatureHubs(std::vector<std::unique_ptr<FeatureModule>> modules)
    : m_modules(std::move(modules))
{
}

ProductionFeatureHubs::~ProductionFeatureHubs() = default;

void ProductionFeatureHubs::createCoordinator(AppState& state)
{
    // Exactly one per run.
    if (!m_coordinator)
        m_coordinator = SamplingCoordinator::createDefault(state);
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

void ProductionFeatureHubs::startEveryday(AppState&)
{
    startModule(QStringLiteral("everyday"));
}

void ProductionFeatureHubs::startStorage()
{
    startModule(QStringLiteral("storage"));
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
