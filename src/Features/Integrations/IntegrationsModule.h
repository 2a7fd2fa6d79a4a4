#pragma once

#include "Features/Integrations/ISSService.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Surface/FeatureModule.h"

#include <QMetaObject>
#include <memory>

class AppState;
class IntegrationFetcher;
class IntegrationProviders;
class IntegrationsStore;
class PreferencesStore;
class Scheduler;
class SecretStore;
class ServiceEndpoints;
class TimerHandle;

// The widgets of the web services and the daily content (site analytics,
// custom endpoints, the summary cards, feeds, quote, picture of the day,
// space station, on this day) and the card rows the desktop column and the
// notch panel share; the store of the user's connections and their secrets;
// every provider, and the integration passes that fill the model: at start,
// every 600 s and on "zelt.integrations.changed", with on this day and the
// space station on the 45 s slow tick while their widgets are placed.
class IntegrationsModule : public FeatureModule
{
public:
    struct Services {
        SecretStore& secrets;
        const ServiceEndpoints& endpoints;
        // The user's position for the station's distance, and the place
        // name below the station; either may be empty.
        ISSService::Location location;
        ISSService::PlaceName placeName;
    };

    static constexpr std::chrono::milliseconds integrationsInterval {600000};
    static constexpr std::chrono::milliseconds slowInterval {45000};

    IntegrationsModule(AppState& state, Services services);
    ~IntegrationsModule() override;

    QString name() const override { return QStringLiteral("integrations"); }
    void registerWith(FeatureContext& context) override;
    // Reads the keys of ready connections from the keyring, off the main
    // thread, then runs the first pass; not before, so merely building the
    // program touches no keyring and no network.
    void start() override;
    void stopping() override;

    // Built by registerWith(); null before.
    IntegrationsStore* store() const { return m_store.get(); }
    IntegrationProviders* providers() const { return m_providers.get(); }

private:
    void slowTick();

    AppState& m_state;
    Services m_services;
    FeatureContext* m_context = nullptr;
    // The connections the widgets show, as the integrations store fills it.
    IntegrationConnectionsSource m_connections;
    std::unique_ptr<IntegrationsStore> m_store;
    std::unique_ptr<IntegrationProviders> m_providers;
    std::unique_ptr<IntegrationFetcher> m_fetcher;
    std::unique_ptr<TimerHandle> m_integrationsTimer;
    std::unique_ptr<TimerHandle> m_slowTimer;
    QList<QMetaObject::Connection> m_observers;
};
