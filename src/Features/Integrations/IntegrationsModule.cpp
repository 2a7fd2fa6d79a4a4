#include "Features/Integrations/IntegrationsModule.h"

#include "Core/NotificationNames.h"
#include "Features/Integrations/IntegrationProviders.h"
#include "Features/Integrations/IntegrationsPane.h"
#include "Features/Integrations/IntegrationsStore.h"
#include "Features/Integrations/ServiceWidgetViews.h"
#include "Platform/NotificationCenter.h"
#include "Platform/Scheduler.h"
#include "Sampling/IntegrationFetcher.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Surface/FeatureContext.h"
#include "Surface/Settings/SettingsPaneContext.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/Settings/SettingsServices.h"

IntegrationsModule::IntegrationsModule(AppState& state, Services services)
    : m_state(state)
    , m_services(std::move(services))
{
}

IntegrationsModule::~IntegrationsModule()
{
    for (const QMetaObject::Connection& connection : m_observers)
        QObject::disconnect(connection);
}

void IntegrationsModule::registerWith(FeatureContext& context)
{
    m_context = &context;
    m_store = std::make_unique<IntegrationsStore>(IntegrationsStore::Services {
        context.defaults, context.center, m_services.secrets, m_connections, &context.analytics});
    PreferencesStore& prefs = context.prefs;
    m_providers = std::make_unique<IntegrationProviders>(
        ProviderEnvironment {m_services.endpoints, context.clock, [&prefs] { return FramingSettings::from(prefs); }},
        context.defaults, m_services.location, m_services.placeName);
    m_fetcher = std::make_unique<IntegrationFetcher>(m_state, *m_store, *m_providers,
        [&prefs] { return prefs.placement(WidgetKind::quote) != WidgetPlacement::off; });
    m_registrations += context.panes.registerPane(
        SettingsTab::integrations, [this, &prefs](const SettingsPaneContext& c) -> QWidget* {
            // The window's own context outlives its panes; help pages go to the
            // desktop's browser, placements through the widgets tab's row.
            IntegrationsPaneHooks hooks {c.services.openUrl,
                [c](WidgetKind kind) { return c.registry.buildPlacementRow(kind, c); },
                [this](const QUuid& id) { return m_fetcher->lastWorked(id); }};
            return new IntegrationsPane(*m_store, m_state, prefs, m_providers->customAPIs(), std::move(hooks));
        });
    m_registrations += context.panes.setConnectionHint(
        [this, &prefs](WidgetKind kind) { return m_store->needsConnection(kind, prefs.placement(kind)); });
    m_registrations += ServiceWidgetViews::registerAll(context.views, m_connections);
    m_registrations += ServiceWidgetViews::registerIntegrationCards(context.views, m_state, m_connections);
}

void IntegrationsModule::start()
{
    if (!m_store || !m_context)
        return;
    m_store->start();
    NotificationCenter& center = m_context->center;
    // A change notice while the keyring is still being read is answered by
    // the pass that follows the read.
    m_observers.append(
        center.observe(NotificationNames::zeltIntegrationsChanged, m_store.get(), [this](const Notification&) {
            if (!m_store->isLoading())
                m_fetcher->fetchIfChanged();
        }));
    // A quote widget just placed shows a quote without waiting for the next
    // pass; other settings changes ask for nothing.
    m_observers.append(center.observe(NotificationNames::zeltPreferencesChanged, m_store.get(),
        [this](const Notification&) { m_fetcher->quoteWantedChanged(); }));
    m_integrationsTimer
        = m_context->scheduler.repeating(integrationsInterval, [this] { m_fetcher->fetchIntegrations(); });
    m_slowTimer = m_context->scheduler.repeating(slowInterval, [this] { slowTick(); });
    // With keys to read, the first pass waits for them: a pass without them
    // would skip the keyed accounts and ask every other service twice.
    if (!m_store->isLoading())
        m_fetcher->fetchIntegrations();
    slowTick();
}

void IntegrationsModule::stopping()
{
    m_integrationsTimer.reset();
    m_slowTimer.reset();
    if (m_store)
        m_store->waitForKeyring();
}

void IntegrationsModule::slowTick()
{
    const PreferencesStore& prefs = m_context->prefs;
    if (prefs.placement(WidgetKind::onThisDay) != WidgetPlacement::off)
        m_providers->onThisDay().fetch(
            [this](const std::optional<OnThisDayInfo>& event) { m_state.setOnThisDay(event); });
    if (prefs.placement(WidgetKind::iss) != WidgetPlacement::off)
        m_providers->iss().fetch([this](const std::optional<ISSInfo>& info) { m_state.setIss(info); });
}
