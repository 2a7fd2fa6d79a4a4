/*
 * Lists the TrustMRR blocks made from the stored simple stats and refreshes when those stats
 * change.
 */
#include "Features/Revenue/TrustMRRWidget.h"

#include "Features/Revenue/RevenueWidgetTexts.h"
#include "State/AppState.h"

TrustMRRWidget::TrustMRRWidget(const Palette& palette, AppState& state, QWidget* parent)
    : StatListView(palette, parent)
{
    refreshWhen(&state, &AppState::simpleStatsChanged);
    follow([&state] { return RevenueWidgetTexts::trustmrrBlocks(state.simpleStats()); });
}

// Uses the same block builder as the view, so both agree on what counts as content.
bool TrustMRRWidget::hasContent(const AppState& state, const PreferencesStore&)
{
    return !RevenueWidgetTexts::trustmrrBlocks(state.simpleStats()).isEmpty();
}
