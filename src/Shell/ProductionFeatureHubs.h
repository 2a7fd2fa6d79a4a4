#pragma once

#include "Shell/FeatureHubs.h"

#include "Surface/FeatureModule.h"

#include <memory>
#include <vector>

class SamplingCoordinator;

// The program's feature hubs: each call reaches the real part it names. The
// feature modules are started here, each at its own point of start-up.
class ProductionFeatureHubs : public FeatureHubs
{
public:
    explicit ProductionFeatureHubs(std::vector<std::unique_ptr<FeatureModule>> modules);
    ~ProductionFeatureHubs() override;

    void createCoordinator(AppState& state) override;
    void startCoordinator() override;
    void persistCoordinator() override;
    void startInputMonitor() override;
    void startEveryday(AppState& state) override;
    void startStorage() override;
    // Stops every feature; runs at quit.
    void stopFeatures();

    const std::vector<std::unique_ptr<FeatureModule>>& modules() const { return m_modules; }

    SamplingCoordinator* coordinator() const { return m_coordinator.get(); }

private:
    void startModule(const QString& name);

    std::vector<std::unique_ptr<FeatureModule>> m_modules;
    std::unique_ptr<SamplingCoordinator> m_coordinator;
};
