#include "Features/Integrations/IntegrationsModule.h"

#include "Features/Integrations/ServiceWidgetViews.h"
#include "Surface/FeatureContext.h"

IntegrationsModule::IntegrationsModule(const AppState& state, const IntegrationConnectionsSource& connections)
    : m_state(state)
    , m_connections(connections)
{
}

void IntegrationsModule::registerWith(FeatureContext& context)
{
    ServiceWidgetViews::registerAll(context.views, m_connections);
    ServiceWidgetViews::registerIntegrationCards(context.views, m_state, m_connections);
}
