/*
 * Holds the layout's items in insertion order and supplies the measuring and placing helpers its
 * subclasses build on. The helpers go straight to an item's widget when it has one and to the item
 * itself otherwise. Adding or taking an item invalidates the layout, so sizes are worked out
 * again.
 */
#include "Ui/Layouts/ItemListLayout.h"

#include <QWidget>
#include <algorithm>

ItemListLayout::ItemListLayout(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
    setSpacing(0);
}

ItemListLayout::~ItemListLayout()
{
    // The loop ends when takeAt() returns null on the empty list. Only the items are deleted here;
    // a widget item does not own its widget.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void ItemListLayout::addItem(QLayoutItem* item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem* ItemListLayout::itemAt(int index) const
{
    // Qt walks a layout by counting up until it gets null, so an index past the end must be
    // answered and not asserted.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* ItemListLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem* item = m_items.takeAt(index);
    invalidate();
    return item;
}

int ItemListLayout::count() const
{
    return int(m_items.size());
}

// Widgets are asked directly rather than through QWidgetItem, which reports
// nothing for a hidden widget: the composition keeps its widget views hidden
// and draws them itself.
QSize ItemListLayout::idealSize(const QLayoutItem* item)
{
    QSize hint;
    if (const QWidget* widget = item->widget()) {
        hint = widget->sizeHint().expandedTo(widget->minimumSize()).boundedTo(widget->maximumSize());
        hint = hint.expandedTo(QSize(0, 0));
        // The height is taken last because it depends on the width settled by the bounds above.
        if (widget->hasHeightForWidth())
            hint.setHeight(widget->heightForWidth(hint.width()));
        return hint;
    }
    hint = item->sizeHint();
    if (item->hasHeightForWidth())
        hint.setHeight(item->heightForWidth(hint.width()));
    return hint;
}

int ItemListLayout::heightAtWidth(const QLayoutItem* item, int width)
{
    if (const QWidget* widget = item->widget()) {
        if (widget->hasHeightForWidth())
            return widget->heightForWidth(width);
        return std::max(widget->sizeHint().expandedTo(widget->minimumSize()).height(), 0);
    }
    return item->hasHeightForWidth() ? item->heightForWidth(width) : item->sizeHint().height();
}

int ItemListLayout::widthWithin(const QLayoutItem* item, int width)
{
    const QWidget* widget = item->widget();
    // Only policies carrying ExpandFlag count as growing; Preferred does not, so such a child with
    // an ideal width of 300 gets 200 from an offer of 200 and 300 from an offer of 400.
    const bool grows = widget ? bool(widget->sizePolicy().horizontalPolicy() & QSizePolicy::ExpandFlag)
                              : bool(item->expandingDirections() & Qt::Horizontal);
    if (grows)
        return width;
    return std::min(idealSize(item).width(), width);
}

void ItemListLayout::place(QLayoutItem* item, const QRect& frame)
{
    // QWidgetItem ignores setGeometry() while its widget is hidden, so the widget is positioned
    // directly.
    if (QWidget* widget = item->widget())
        widget->setGeometry(frame);
    else
        item->setGeometry(frame);
}

QList<QSize> ItemListLayout::idealSizes() const
{
    QList<QSize> sizes;
    sizes.reserve(m_items.size());
    for (const QLayoutItem* item : m_items)
        sizes.append(idealSize(item));
    return sizes;
}
