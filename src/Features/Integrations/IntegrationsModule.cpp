#include "Features/Integrations/IntegrationsModule.h"

#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/ServiceWidgetViews.h"
#include "Surface/FeatureContext.h"

IntegrationsModule::IntegrationsModule(const AppState& state, SecretStore& secrets)
    : m_state(state)
    , m_secrets(secrets)
{
}

IntegrationsModule::~IntegrationsModule() = default;

void IntegrationsModule::registerWith(FeatureContext& context)
{
    m_store = std::make_unique<IntegrationsStore>(
        IntegrationsStore::Services {context.defaults, context.center, m_secrets, m_connections, &context.analytics});
    ServiceWidgetViews::registerAll(context.views, m_connections);
    ServiceWidgetViews::registerIntegrationCards(context.views, m_state, m_connections);
}

void IntegrationsModule::start()
{
    if (m_store)
        m_store->start();
}
