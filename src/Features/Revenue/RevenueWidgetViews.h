#pragma once

#include "Core/Registration.h"

class WidgetViewFactory;

// The money and spend widget views: Stripe revenue, the subscription-revenue
// services, TrustMRR and AI spend. They read only the model and the
// number-format setting, and show results as soon as the integration
// fetches store them.
namespace RevenueWidgetViews {

Registration registerAll(WidgetViewFactory& factory);

} // namespace RevenueWidgetViews
