/*
 * Listens for changed results and connections and refills its card through the shared field and
 * row conversion. Being the card's child, it goes away with the card, but the state and the
 * connections are held by reference and must outlive it.
 */
#include "Features/Integrations/IntegrationCardFollower.h"

#include "Features/Integrations/IntegrationCards.h"
#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Platform/Coalescer.h"
#include "State/AppState.h"

IntegrationCardFollower::IntegrationCardFollower(IntegrationCardView* card, WidgetKind kind, const QUuid& id,
    const AppState& state, const IntegrationConnectionsSource& connections)
    : QObject(card)
    , m_card(card)
    , m_kind(kind)
    , m_id(id)
    , m_state(state)
    , m_connections(connections)
    , m_refresh(new Coalescer([this] { refresh(); }, this))
{
    connect(&state, &AppState::simpleStatsChanged, m_refresh, &Coalescer::trigger);
    connect(&connections, &IntegrationConnectionsSource::connectionsChanged, m_refresh, &Coalescer::trigger);
}

void IntegrationCardFollower::refresh()
{
    const QString provider = WidgetKinds::rawValue(m_kind);
    for (const SimpleIntegrationStats& stats : m_state.simpleStats()) {
        if (stats.id != m_id || stats.provider != provider)
            continue;
        // Leaving the loop leads to the final setRows({}), so a result that isn't fresh clears the
        // card just as a missing one does.
        if (!ServiceWidgetTexts::isFresh(stats))
            break;
        const auto fields = IntegrationCards::cardFields(
            stats, m_kind, [this](const QUuid& id) { return m_connections.showsAhrefsAttribution(id); });
        m_card->setRows(fields ? IntegrationCards::rows(*fields) : QList<IntegrationCardView::Row>());
        return;
    }
    m_card->setRows({});
}
