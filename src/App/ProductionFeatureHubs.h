#pragma once

#include "App/FeatureHubs.h"

#include <memory>

class NotchModule;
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
    void startStorage() override;
    void startNotchPanel() override;
    void stopNotchPanel() override;
    void notchScreensChanged() override;

    SamplingCoordinator* coordinator() const { return m_coordinator.get(); }

private:
    std::unique_ptr<SamplingCoordinator> m_coordinator;
    std::unique_ptr<NotchModule> m_notch;
};
