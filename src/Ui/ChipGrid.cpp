/*
 * Builds one chip per item at construction and later changes only their texts; the chip at index i
 * belongs to item i throughout, so a different count or symbol needs a new grid.
 */
#include "Ui/ChipGrid.h"

#include "Ui/Layouts/FixedColumnFlow.h"
#include "Ui/MetricChip.h"

ChipGrid::ChipGrid(const QList<Item>& items, const Palette& palette, QWidget* parent)
    : WidgetView(parent)
{
    auto* flow = new FixedColumnFlow({kColumns, kSpacing, kColumnWidth, kMaxColumnWidth}, this);
    // Chips are told apart by position, so two equal items are two chips.
    for (const Item& item : items) {
        auto* chip = new MetricChip(item.icon, item.text, palette, this);
        m_chips.append(chip);
        flow->addWidget(chip);
    }
}

bool ChipGrid::setFigures(const QList<Item>& items)
{
    if (items.size() != m_chips.size())
        return false;
    // All symbols are compared before any text is set, so a mismatch at the last chip still leaves
    // the earlier ones untouched.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i].icon != m_chips[i]->icon())
            return false;
    }
    for (qsizetype i = 0; i < items.size(); ++i)
        m_chips[i]->setText(items[i].text);
    return true;
}
