/*
 * Shows the current custom results as chips and rebuilds the layout only when the chips differ. A
 * change signal from AppState triggers the coalescer, whose callback derives fresh chips, compares
 * them with the stored list and, on a difference, stores them, rebuilds and emits contentChanged.
 */
#include "Features/Integrations/CustomAPIsWidget.h"

#include "Features/Integrations/ServiceWidgetViewParts.h"
#include "Platform/Coalescer.h"
#include "State/AppState.h"
#include "Ui/Layouts/LayoutItems.h"
#include "Ui/SectionLabel.h"

#include <QVBoxLayout>

CustomAPIsWidget::CustomAPIsWidget(const Palette& palette, const AppState& state, QWidget* parent)
    : WidgetView(parent)
    , m_palette(palette)
    , m_state(state)
    , m_chips(ServiceWidgetTexts::customChips(state.customResults()))
    , m_column(ServiceWidgetViewParts::column(this, kRowSpacing))
{
    // Called directly because m_chips already holds the first values: refresh() would find no
    // difference and build nothing.
    rebuild();
    auto* refresher = new Coalescer([this] { refresh(); }, this);
    connect(&state, &AppState::customResultsChanged, refresher, &Coalescer::trigger);
}

void CustomAPIsWidget::refresh()
{
    QList<ServiceWidgetTexts::Chip> next = ServiceWidgetTexts::customChips(m_state.customResults());
    if (next == m_chips)
        return;
    m_chips = std::move(next);
    rebuild();
    Q_EMIT contentChanged();
}

void CustomAPIsWidget::rebuild()
{
    // Clearing comes before the empty check, so losing the last chip also removes the caption.
    LayoutItems::deleteAll(m_column);
    if (!m_chips.isEmpty()) {
        ServiceWidgetViewParts::addLeading(
            m_column, new SectionLabel(QStringLiteral("Your integrations"), m_palette, this));
        ServiceWidgetViewParts::addLeading(m_column, ServiceWidgetViewParts::chipGrid(m_chips, m_palette, this));
    }
    updateGeometry();
    update();
}
