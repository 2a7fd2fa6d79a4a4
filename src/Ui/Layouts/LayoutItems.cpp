/*
 * Empties a layout by taking its first item until none is left, deleting widgets explicitly
 * because a layout item does not delete its own.
 */
#include "Ui/Layouts/LayoutItems.h"

#include <QLayout>
#include <QWidget>

void LayoutItems::deleteAll(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void LayoutItems::deleteAllLater(QLayout* layout)
{
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}
