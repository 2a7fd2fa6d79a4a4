#pragma once

#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Surface/FeatureModule.h"

class AppState;

// The widgets of the web services and the daily content (site analytics,
// custom endpoints, the summary cards, feeds, quote, picture of the day,
// space station, on this day) and the card rows the desktop column and the
// notch panel share.
class IntegrationsModule : public FeatureModule
{
public:
    explicit IntegrationsModule(const AppState& state);

    QString name() const override { return QStringLiteral("integrations"); }
    void registerWith(FeatureContext& context) override;

private:
    const AppState& m_state;
    // The connections the widgets show, as the integrations store fills it.
    IntegrationConnectionsSource m_connections;
};
