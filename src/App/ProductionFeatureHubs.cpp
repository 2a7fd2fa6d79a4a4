#include "App/ProductionFeatureHubs.h"

#include "App/PreferencesStore.h"
#include "Features/Notch/NotchModule.h"
#include "Features/Storage/StorageStore.h"

#include "Sampling/SamplingCoordinator.h"

ProductionFeatureHubs::ProductionFeatureHubs() = default;
ProductionFeatureHubs::~ProductionFeatureHubs() = default;

void ProductionFeatureHubs::createCoordinator(AppState& state)
{
    // Exactly one per run.
    if (!m_coordinator)
        m_coordinator = SamplingCoordinator::createDefault(state);
    // The notch panel is made over the same model, on its first sync.
    if (!m_notch)
        m_notch = std::make_unique<NotchModule>(state, PreferencesStore::shared());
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

void ProductionFeatureHubs::startStorage()
{
    // Volumes, mount changes, the daily free-space record and the low-space toast.
    StorageStore::shared().start();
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
