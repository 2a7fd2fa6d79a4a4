#include "App/ProductionFeatureHubs.h"

#include "Features/Everyday/EverydayModule.h"
#include "Features/Storage/StorageStore.h"

#include "Sampling/SamplingCoordinator.h"

ProductionFeatureHubs::ProductionFeatureHubs() = default;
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

void ProductionFeatureHubs::startEveryday(AppState& state)
{
    EverydayModule::start(state);
}

void ProductionFeatureHubs::startStorage()
{
    // Volumes, mount changes, the daily free-space record and the low-space toast.
    StorageStore::shared().start();
}
