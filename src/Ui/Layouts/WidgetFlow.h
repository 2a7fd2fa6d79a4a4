#pragma once

#include "Ui/Layouts/FlowRow.h"
#include "Ui/Layouts/PanelItem.h"

#include <QList>
#include <functional>
#include <vector>

// How the placed kinds group into the rows of the desktop column and the
// items of the notch panel. Which kinds are summary cards and which share
// the glance tile is in their catalogue rows.
namespace WidgetFlow {

// Consecutive card kinds collect into one card block; every other kind is a
// row of its own. Order is kept.
QList<FlowRow> flowRows(const std::vector<WidgetKind>& kinds);

// The statistics each summary card of a kind shows, in order.
using CardStats = std::function<QList<SimpleIntegrationStats>(WidgetKind)>;

// The glance tile takes the place of the first glance kind (a lone glance
// kind stays an ordinary widget); each card kind turns into one card per
// statistics item; every other kind is a widget item.
QList<PanelItem> panelItems(const std::vector<WidgetKind>& kinds, const CardStats& cardStats);

} // namespace WidgetFlow
