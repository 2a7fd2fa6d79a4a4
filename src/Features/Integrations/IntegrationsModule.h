#pragma once

#include "Surface/FeatureModule.h"

class AppState;
class IntegrationConnectionsSource;

// The widgets of the web services and the daily content (site analytics,
// custom endpoints, the summary cards, feeds, quote, picture of the day,
// space station, on this day) and the card rows the desktop column and the
// notch panel share.
class IntegrationsModule : public FeatureModule
{
public:
    IntegrationsModule(const AppState& state, const IntegrationConnectionsSource& connections);

    QString name() const override { return QStringLiteral("integrations"); }
    void registerWith(FeatureContext& context) override;

private:
    const AppState& m_state;
    const IntegrationConnectionsSource& m_connections;
};
