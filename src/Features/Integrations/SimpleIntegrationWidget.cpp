/*
 * Turns one provider's fresh results into card values and shows a view for each in a grid. Changes
 * in the results or the connections pass through a coalescer to refresh(), which compares new
 * values with the held ones and calls rebuild() only on a difference. The state and connections
 * are held by reference and must outlive the widget.
 */
#include "Features/Integrations/SimpleIntegrationWidget.h"

#include "Features/Integrations/IntegrationConnectionsSource.h"
#include "Platform/Coalescer.h"
#include "State/AppState.h"
#include "Ui/Layouts/FixedColumnFlow.h"
#include "Ui/Layouts/LayoutItems.h"

// currentCards() runs in the initializer list and reads the provider, state and connections
// members, so they must stay declared before m_cards.
SimpleIntegrationWidget::SimpleIntegrationWidget(const QString& provider, const Palette& palette, const AppState& state,
    const IntegrationConnectionsSource& connections, QWidget* parent)
    : WidgetView(parent)
    , m_provider(provider)
    , m_palette(palette)
    , m_state(state)
    , m_connections(connections)
    , m_cards(currentCards())
    , m_grid(new FixedColumnFlow({kColumns, kSpacing, kColumnWidth, kMaxColumnWidth}, this))
{
    rebuild();
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    connect(&state, &AppState::simpleStatsChanged, refresher, &Coalescer::trigger);
    connect(&connections, &IntegrationConnectionsSource::connectionsChanged, refresher, &Coalescer::trigger);
}

QList<SimpleIntegrationWidget::Card> SimpleIntegrationWidget::cards(const QList<SimpleIntegrationStats>& all,
    const QString& provider, const IntegrationCards::AttributionLookup& attribution)
{
    QList<Card> result;
    const std::optional<WidgetKind> kind = WidgetKinds::fromRawValue(provider);
    if (!kind)
        return result;
    for (const SimpleIntegrationStats& stats : ServiceWidgetTexts::freshResults(all, provider)) {
        // A result that yields no fields for this kind gets no card.
        if (const auto fields = IntegrationCards::cardFields(stats, *kind, attribution))
            result.append({stats.id, *fields});
    }
    return result;
}

QList<SimpleIntegrationWidget::Card> SimpleIntegrationWidget::currentCards() const
{
    return cards(m_state.simpleStats(), m_provider,
        [this](const QUuid& id) { return m_connections.showsAhrefsAttribution(id); });
}

void SimpleIntegrationWidget::refresh()
{
    QList<Card> next = currentCards();
    // The signal also fires for other providers' results; stopping here spares the existing views.
    if (next == m_cards)
        return;
    m_cards = std::move(next);
    rebuild();
    Q_EMIT contentChanged();
}

void SimpleIntegrationWidget::rebuild()
{
    // The old views must go first, or the new ones would be added after them.
    LayoutItems::deleteAll(m_grid);
    for (const Card& card : std::as_const(m_cards)) {
        IntegrationCardView* view = IntegrationCards::createCard(card.fields, m_palette);
        view->setParent(this);
        m_grid->addWidget(view);
    }
    updateGeometry();
    update();
}
