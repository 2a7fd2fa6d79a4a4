#pragma once

#include "Catalogue/WidgetKind.h"

#include <QString>
#include <vector>

// One entry of the desktop column: a widget of its own, or a run of
// consecutive integration kinds shown together as a block of summary cards.
struct FlowRow {
    enum class Type { widget, integrationCards };

    Type type = Type::widget;
    std::vector<WidgetKind> kinds; // one kind for a widget row

    // The kind's raw value for a widget; the raw values joined with "+" for
    // a card block ("reddit+polar").
    QString identifier() const;
    bool operator==(const FlowRow&) const = default;
};
