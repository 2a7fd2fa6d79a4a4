#pragma once

#include "Catalogue/WidgetKind.h"
#include "Models/SimpleIntegrationStats.h"

#include <QString>
#include <optional>
#include <vector>

// One entry of the notch panel's flow: a widget tile, the shared tile of the
// small glance widgets, or one integration summary card.
struct PanelItem {
    enum class Type { widget, glance, card };

    Type type = Type::widget;
    std::vector<WidgetKind> kinds; // one kind for widget and card items
    std::optional<SimpleIntegrationStats> stats; // card items only

    // The kind's raw value; "glance"; or the kind's raw value, ":" and the
    // statistics' identifier as upper-case UUID text.
    QString identifier() const;
};
