#pragma once

#include "Catalogue/WidgetKind.h"

#include <QString>
#include <vector>

// One group of the settings window's widget list. Identified by `id`, which
// equals the title for every built-in section.
struct WidgetSection {
    QString id;
    QString title;
    QString subtitle;
    std::vector<WidgetKind> kinds; // in display order

    bool operator==(const WidgetSection&) const = default;
};
