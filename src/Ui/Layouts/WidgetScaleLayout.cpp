/*
 * Asks for a child's scaled size but places the child at its unscaled size, both worked out from
 * childSize().
 */
#include "Ui/Layouts/WidgetScaleLayout.h"

#include <cmath>

namespace {
// Products such as 440 * 0.85 land a hair off the whole number in binary
// floating point; that hair must not add a point.
constexpr double kRoundingSlack = 1e-9;
} // namespace

WidgetScaleLayout::WidgetScaleLayout(double scale, std::optional<int> baseWidth, QWidget* parent)
    : ItemListLayout(parent)
    , m_scale(scale)
    , m_baseWidth(baseWidth)
{
}

QSize WidgetScaleLayout::scaledSize(const QSize& childSize, double scale)
{
    // The slack comes off before rounding up: a width of 101 at 0.5 gives 50.5 and so 51, while
    // 100 gives exactly 50.
    return QSize(int(std::ceil(childSize.width() * scale - kRoundingSlack)),
        int(std::ceil(childSize.height() * scale - kRoundingSlack)));
}

QSize WidgetScaleLayout::childSize() const
{
    if (m_items.isEmpty())
        return QSize(0, 0);
    const QLayoutItem* child = m_items.first();
    if (!m_baseWidth)
        return idealSize(child);
    const int width = widthWithin(child, *m_baseWidth);
    return QSize(width, heightAtWidth(child, width));
}

QSize WidgetScaleLayout::sizeHint() const
{
    if (m_items.isEmpty())
        return QSize(0, 0);
    return scaledSize(childSize(), m_scale);
}

void WidgetScaleLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Only the top-left corner of rect is used; its size does not stretch the child.
    if (!m_items.isEmpty())
        place(m_items.first(), QRect(rect.topLeft(), childSize()));
}
