#pragma once

#include "Catalogue/WidgetKind.h"

#include <QString>
#include <functional>

class QWidget;

// What the integrations tab reaches outside its feature: the desktop's
// browser for help pages, and the widgets tab's placement row for a
// connection's widget. Either may be empty (a tab built without a window),
// and then the link does nothing and no row shows.
struct IntegrationsPaneHooks {
    std::function<bool(const QString& url)> openUrl;
    std::function<QWidget*(WidgetKind kind)> placementRow;
};
