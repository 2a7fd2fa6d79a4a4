#pragma once

#include "Shell/FeatureHubs.h"

#include "Surface/FeatureModule.h"

#include <memory>
#include <vector>

class CalendarSource;
class NotchModule;
class PreferencesStore;
class WidgetViewFactory;
class SamplingCoordinator;

// The program's feature hubs: each call reaches the real part it names. The
// feature modules are started here, each at its own point of start-up.
class ProductionFeatureHubs : public FeatureHubs
{
public:
    // calendars is the source the sampling and the everyday features share;
    // it outlives the hubs.
    ProductionFeatureHubs(std::vector<std::unique_ptr<FeatureModule>> modules, PreferencesStore& prefs,
        WidgetViewFactory& views, CalendarSource& calendars);
    ~ProductionFeatureHubs() override;

    void createCoordinator(AppState& state) override;
    void startCoordinator() override;
    void persistCoordinator() override;
    void startInputMonitor() override;
    void startMedia(AppState& state) override;
    void startStorage() override;
    void startEveryday(AppState& state) override;
    // Stops every feature; runs at quit.
    void stopFeatures();

    const std::vector<std::unique_ptr<FeatureModule>>& modules() const { return m_modules; }
    void startNotchPanel() override;
    void stopNotchPanel() override;
    void notchScreensChanged() override;

    SamplingCoordinator* coordinator() const { return m_coordinator.get(); }

private:
    void startModule(const QString& name);

    std::vector<std::unique_ptr<FeatureModule>> m_modules;
    std::unique_ptr<SamplingCoordinator> m_coordinator;
    PreferencesStore& m_prefs;
    WidgetViewFactory& m_views;
    CalendarSource& m_calendars;
    std::unique_ptr<NotchModule> m_notch;
};
