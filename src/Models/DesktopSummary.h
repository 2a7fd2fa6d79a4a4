#pragma once

#include "Models/DesktopCategory.h"

#include <QMap>
#include <QtGlobal>

// What the Desktop folder holds. A QMap keeps the counts in category order,
// which is the order the widget shows them in.
struct DesktopSummary {
    qint64 totalItems = 0;
    QMap<DesktopCategory, qint64> counts;
    qint64 screenshotBytes = 0;
    bool available = false; // the folder could be read
};
