#include "Ui/ChipGrid.h"

#include "Ui/Layouts/FixedColumnFlow.h"
#include "Ui/MetricChip.h"

ChipGrid::ChipGrid(const QList<Item>& items, const Palette& palette, QWidget* parent)
    : WidgetView(parent)
{
    auto* flow = new FixedColumnFlow({kColumns, kSpacing, kColumnWidth, kMaxColumnWidth}, this);
    // Chips are told apart by position, so two equal items are two chips.
    for (const Item& item : items)
        flow->addWidget(new MetricChip(item.icon, item.text, palette, this));
}
