/*
 * Registers the revenue views with the context and adds what registerAll returns to
 * m_registrations.
 */
#include "Features/Revenue/RevenueModule.h"

#include "Features/Revenue/RevenueWidgetViews.h"
#include "Surface/FeatureContext.h"

void RevenueModule::registerWith(FeatureContext& context)
{
    m_registrations += RevenueWidgetViews::registerAll(context.views);
}
