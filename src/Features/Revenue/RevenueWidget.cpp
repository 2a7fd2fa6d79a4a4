/*
 * Ties the Stripe blocks to the model's results and to the number format, and reads both afresh
 * for each build.
 */
#include "Features/Revenue/RevenueWidget.h"

#include "Features/Revenue/RevenueWidgetTexts.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"

#include <algorithm>

RevenueWidget::RevenueWidget(const Palette& palette, AppState& state, PreferencesStore& prefs, QWidget* parent)
    : StatListView(palette, parent)
{
    refreshWhen(&state, &AppState::stripeStatsChanged);
    refreshWhen(&prefs, &PreferencesStore::useSystemNumberFormatChanged);
    follow([&state, &prefs] {
        return RevenueWidgetTexts::stripeBlocks(state.stripeStats(), FramingSettings::from(prefs));
    });
}

bool RevenueWidget::hasContent(const AppState& state, const PreferencesStore&)
{
    const auto& results = state.stripeStats();
    // The same test stripeBlocks applies to each account, so this is true exactly when that list
    // would have a block.
    return std::any_of(results.begin(), results.end(), RevenueWidgetTexts::isShown<StripeStats>);
}
