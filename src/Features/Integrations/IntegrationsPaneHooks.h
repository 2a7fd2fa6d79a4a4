#pragma once

#include "Catalogue/WidgetKind.h"

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

class QWidget;

// What the integrations tab reaches outside its feature: the desktop's
// browser for help pages, the widgets tab's placement row for a
// connection's widget, and when an account's fetch last worked. Any may be
// empty (a tab built without a window), and then the link does nothing, no
// row shows and no fetch counts as having worked.
struct IntegrationsPaneHooks {
    std::function<bool(const QString& url)> openUrl;
    std::function<QWidget*(WidgetKind kind)> placementRow;
    std::function<std::optional<QDateTime>(const QUuid& connection)> lastWorked;
};
