#pragma once

class WidgetViewFactory;

// The money, spend and GitHub widget views: Stripe revenue, the
// subscription-revenue services, TrustMRR, AI spend, GitHub counts and the
// contribution graph. They read only the model and the number-format
// setting, and show results as soon as the integration fetches store them.
namespace RevenueAndCodeWidgetViews {

void registerAll(WidgetViewFactory& factory);

} // namespace RevenueAndCodeWidgetViews
