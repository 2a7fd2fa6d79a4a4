/*
 * Shows one titled chip grid per analytics account with a fresh result. A state or preference
 * signal goes through the coalescer to refresh, which computes the blocks anew and compares them
 * with those on screen. Only a difference replaces the widgets and emits contentChanged.
 */
#include "Features/Integrations/AnalyticsWidget.h"

#include "Features/Integrations/ServiceWidgetViewParts.h"
#include "Platform/Coalescer.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/ChipGrid.h"
#include "Ui/Layouts/LayoutItems.h"
#include "Ui/SectionLabel.h"

#include <QVBoxLayout>

AnalyticsWidget::AnalyticsWidget(
    const Palette& palette, const AppState& state, const PreferencesStore& prefs, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_prefs(prefs)
    , m_blocks(blocks(state.analyticsStats(), FramingSettings::from(prefs)))
    , m_column(ServiceWidgetViewParts::column(this, kBlockSpacing))
{
    // Builds the first content directly, without contentChanged, which only refresh emits.
    rebuild();
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    connect(&state, &AppState::analyticsStatsChanged, refresher, &Coalescer::trigger);
    // The number style changes the counts.
    connect(&prefs, &PreferencesStore::changed, refresher, &Coalescer::trigger);
}

QList<AnalyticsWidget::Block> AnalyticsWidget::blocks(const QList<AnalyticsStats>& all, const FramingSettings& settings)
{
    QList<Block> result;
    for (const AnalyticsStats& stats : ServiceWidgetTexts::freshResults(all))
        result.append(
            {stats.id, ServiceWidgetTexts::analyticsTitle(stats), ServiceWidgetTexts::analyticsChips(stats, settings)});
    return result;
}

void AnalyticsWidget::refresh()
{
    QList<Block> next = blocks(m_state.analyticsStats(), FramingSettings::from(m_prefs));
    // The preferences signal also fires for settings that do not matter here, so equal blocks end
    // the refresh before any widget is replaced.
    if (next == m_blocks)
        return;
    m_blocks = std::move(next);
    rebuild();
    Q_EMIT contentChanged();
}

void AnalyticsWidget::rebuild()
{
    // The old blocks go first, as the new ones are appended to the same column.
    LayoutItems::deleteAll(m_column);
    for (const Block& block : std::as_const(m_blocks)) {
        // Each block gets a host of its own, so the spacing within a block can differ from the
        // spacing between blocks.
        auto* host = new QWidget(this);
        QVBoxLayout* rows = ServiceWidgetViewParts::column(host, kRowSpacing);
        ServiceWidgetViewParts::addLeading(rows, new SectionLabel(block.title, m_palette, host));
        ServiceWidgetViewParts::addLeading(rows, ServiceWidgetViewParts::chipGrid(block.chips, m_palette, host));
        ServiceWidgetViewParts::addLeading(m_column, host);
    }
    updateGeometry();
    update();
}
