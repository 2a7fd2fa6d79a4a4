#include "Features/Integrations/IntegrationsModule.h"

#include "Features/Integrations/ServiceWidgetViews.h"
#include "Surface/FeatureContext.h"

IntegrationsModule::IntegrationsModule(const AppState& state)
    : m_state(state)
{
}

void IntegrationsModule::registerWith(FeatureContext& context)
{
    ServiceWidgetViews::registerAll(context.views, m_connections);
    ServiceWidgetViews::registerIntegrationCards(context.views, m_state, m_connections);
}
