/*
 * Ties one provider's blocks to the model's revenue results and to the number format, either of
 * which can change the text.
 */
#include "Features/Revenue/RevenueProviderWidget.h"

#include "Features/Revenue/RevenueWidgetTexts.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <algorithm>

RevenueProviderWidget::RevenueProviderWidget(
    const Palette& palette, AppState& state, PreferencesStore& prefs, const QString& provider, QWidget* parent)
    : StatListView(palette, parent)
    , m_provider(provider)
{
    refreshWhen(&state, &AppState::revenueStatsChanged);
    // The format alone can change how an amount reads, with the figures unchanged.
    refreshWhen(&prefs, &PreferencesStore::useSystemNumberFormatChanged);
    follow([this, &state, &prefs] {
        return RevenueWidgetTexts::revenueProviderBlocks(
            state.revenueStats(), m_provider, FramingSettings::from(prefs));
    });
}

bool RevenueProviderWidget::hasContent(const AppState& state, const QString& provider)
{
    const auto& results = state.revenueStats();
    // These are the conditions revenueProviderBlocks filters by, so keep the two in step; here no
    // text is formatted.
    return std::any_of(results.begin(), results.end(),
        [&](const RevenueStats& stats) { return stats.provider == provider && RevenueWidgetTexts::isShown(stats); });
}
