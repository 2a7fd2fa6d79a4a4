#include "Features/Integrations/IntegrationsModule.h"

#include "Features/Integrations/ServiceWidgetViews.h"

IntegrationsModule::IntegrationsModule(const AppState& state, const IntegrationConnectionsSource& connections)
    : m_state(state)
    , m_connections(connections)
{
}

void IntegrationsModule::registerWith(Registries& registries)
{
    ServiceWidgetViews::registerAll(registries.views, m_connections);
    ServiceWidgetViews::registerIntegrationCards(registries.views, m_state, m_connections);
}
