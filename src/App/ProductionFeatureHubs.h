#pragma once

#include "App/FeatureHubs.h"

#include <memory>

class SamplingCoordinator;

// The program's feature hubs: each call reaches the real part it names.
class ProductionFeatureHubs : public FeatureHubs
{
public:
    ProductionFeatureHubs();
    ~ProductionFeatureHubs() override;

    void createCoordinator(AppState& state) override;
    void startCoordinator() override;
    void persistCoordinator() override;
    void startInputMonitor() override;
    void startEveryday(AppState& state) override;
    void startStorage() override;

    SamplingCoordinator* coordinator() const { return m_coordinator.get(); }

private:
    std::unique_ptr<SamplingCoordinator> m_coordinator;
};
