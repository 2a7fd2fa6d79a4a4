/*
 * Shows one provider's share of the AI usage in the model, with its blocks built anew from the
 * current results.
 */
#include "Features/Revenue/AIProviderWidget.h"

#include "Features/Revenue/RevenueWidgetTexts.h"
#include "State/AppState.h"

AIProviderWidget::AIProviderWidget(const Palette& palette, AppState& state, const QString& provider, QWidget* parent)
    : StatListView(palette, parent)
    , m_provider(provider)
{
    refreshWhen(&state, &AppState::aiUsageChanged);
    follow([this, &state] { return RevenueWidgetTexts::aiProviderBlocks(state.aiUsage(), m_provider); });
}

bool AIProviderWidget::hasContent(const AppState& state, const QString& provider)
{
    // Builds the same blocks the view shows, so the two answers cannot differ.
    return !RevenueWidgetTexts::aiProviderBlocks(state.aiUsage(), provider).isEmpty();
}
