#pragma once

#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Surface/FeatureModule.h"

#include <memory>

class AppState;
class IntegrationsStore;
class SecretStore;

// The widgets of the web services and the daily content (site analytics,
// custom endpoints, the summary cards, feeds, quote, picture of the day,
// space station, on this day) and the card rows the desktop column and the
// notch panel share; the store of the user's connections and their secrets.
class IntegrationsModule : public FeatureModule
{
public:
    IntegrationsModule(const AppState& state, SecretStore& secrets);
    ~IntegrationsModule() override;

    QString name() const override { return QStringLiteral("integrations"); }
    void registerWith(FeatureContext& context) override;
    // Reads the keys of ready connections from the keyring, off the main
    // thread; not before, so merely building the program touches no keyring.
    void start() override;

    // Built by registerWith(); null before.
    IntegrationsStore* store() const { return m_store.get(); }

private:
    const AppState& m_state;
    // The connections the widgets show, as the integrations store fills it.
    IntegrationConnectionsSource m_connections;
    SecretStore& m_secrets;
    std::unique_ptr<IntegrationsStore> m_store;
};
