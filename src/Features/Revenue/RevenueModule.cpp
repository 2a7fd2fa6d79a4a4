#include "Features/Revenue/RevenueModule.h"

#include "Features/Revenue/RevenueWidgetViews.h"

void RevenueModule::registerWith(Registries& registries)
{
    RevenueWidgetViews::registerAll(registries.views);
}
