#pragma once

#include "Shell/FeatureHubs.h"
#include "Shell/FeatureModules.h"

#include <memory>

class CalendarSource;
class NotchModule;
class Session;
class SamplingCoordinator;

// The program's feature hubs: each call reaches the real part it names. The
// feature modules start together, in the list's order, after the sampling.
class ProductionFeatureHubs : public FeatureHubs
{
public:
    // calendars is the source the sampling and the everyday features share;
    // it outlives the hubs.
    ProductionFeatureHubs(FeatureModules::List modules, Session& session, CalendarSource& calendars);
    ~ProductionFeatureHubs() override;

    void createCoordinator(AppState& state) override;
    void startCoordinator() override;
    void persistCoordinator() override;
    void startInputMonitor() override;
    void startFeatures() override;
    // Stops every feature; runs at quit.
    void stopFeatures();

    const FeatureModules::List& modules() const { return m_modules; }
    void startNotchPanel() override;
    void stopNotchPanel() override;
    void notchScreensChanged() override;

    SamplingCoordinator* coordinator() const { return m_coordinator.get(); }

private:
    FeatureModules::List m_modules;
    std::unique_ptr<SamplingCoordinator> m_coordinator;
    Session& m_session;
    CalendarSource& m_calendars;
    NotchModule* m_notch;
};
