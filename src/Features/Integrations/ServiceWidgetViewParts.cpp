/*
 * Composes a block's layout parts: a stack, leading-edge placement and a chip grid.
 */
#include "Features/Integrations/ServiceWidgetViewParts.h"

#include "Ui/ChipGrid.h"

#include <QVBoxLayout>

QVBoxLayout* ServiceWidgetViewParts::column(QWidget* host, int spacing)
{
    // Constructing the layout with a host installs it there, so the host must not already have a
    // layout.
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return layout;
}

void ServiceWidgetViewParts::addLeading(QVBoxLayout* column, QWidget* widget)
{
    // Without the alignment flag the widget would be stretched across the column.
    column->addWidget(widget, 0, Qt::AlignLeft);
}

QWidget* ServiceWidgetViewParts::chipGrid(
    const QList<ServiceWidgetTexts::Chip>& chips, const Palette& palette, QWidget* parent)
{
    QList<ChipGrid::Item> items;
    items.reserve(chips.size());
    for (const ServiceWidgetTexts::Chip& chip : chips)
        items.append({chip.icon, chip.text});
    return new ChipGrid(items, palette, parent);
}
