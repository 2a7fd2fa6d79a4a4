#pragma once

#include "Catalogue/WidgetKind.h"
#include "Models/SimpleIntegrationStats.h"

// One summary card to show: a result and the kind it is shown for. Its
// identity in a list is the result's id.
struct IntegrationCardItem {
    WidgetKind kind;
    SimpleIntegrationStats stats;
};
