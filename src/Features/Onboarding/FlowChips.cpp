/*
 * Lays chips out in centred rows that wrap at the available width. arrange() makes the row breaks
 * for both heightForWidth() and setGeometry(), so the height promised and the rows placed agree
 * for the same width. Rows refer to items by index, which ties itemSizes() to the order of
 * m_items.
 */
#include "Features/Onboarding/FlowChips.h"

#include <QWidget>
#include <cmath>

FlowChips::FlowChips(double spacing, QWidget* parent)
    : QLayout(parent)
    , m_spacing(spacing)
{
    setContentsMargins(0, 0, 0, 0);
}

// The layout owns its items and deletes them here; the widgets they wrap belong to their parent
// widget.
FlowChips::~FlowChips()
{
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

// With three items 100 wide, a spacing of 10 and a width of 220, the first two fill 210 and share
// a row. The third would bring it to 320 and starts a new one.
std::vector<FlowChips::Row> FlowChips::arrange(const std::vector<QSizeF>& sizes, double width, double spacing)
{
    std::vector<Row> rows(1);
    for (int i = 0; i < int(sizes.size()); ++i) {
        const QSizeF size = sizes[std::size_t(i)];
        // An item wider than the whole width still goes into an empty row, so no blank row is left
        // before it.
        if (!rows.back().items.empty() && rows.back().width + spacing + size.width() > width)
            rows.emplace_back();
        Row& row = rows.back();
        if (!row.items.empty())
            row.width += spacing;
        row.items.push_back(i);
        row.width += size.width();
        row.height = std::max(row.height, size.height());
    }
    return rows;
}

double FlowChips::heightOf(const std::vector<Row>& rows, double spacing)
{
    double height = 0;
    for (const Row& row : rows)
        height += row.height;
    // The signed count keeps an empty list at zero gaps instead of wrapping round. Two rows of 20
    // with a spacing of 10 give 50.
    return height + spacing * double(std::max<std::ptrdiff_t>(0, std::ssize(rows) - 1));
}

void FlowChips::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int FlowChips::count() const
{
    return int(m_items.size());
}

QLayoutItem* FlowChips::itemAt(int index) const
{
    // Qt walks a layout until it gets null, so an index out of range must return that.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem* FlowChips::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

std::vector<QSizeF> FlowChips::itemSizes() const
{
    std::vector<QSizeF> sizes;
    sizes.reserve(std::size_t(m_items.size()));
    // Hidden items keep an entry of zero size, so positions here still match those in m_items.
    for (QLayoutItem* item : m_items)
        sizes.push_back(item->isEmpty() ? QSizeF(0, 0) : QSizeF(item->sizeHint()));
    return sizes;
}

QSize FlowChips::sizeHint() const
{
    return QSize(int(kOpenWidth), heightForWidth(int(kOpenWidth)));
}

QSize FlowChips::minimumSize() const
{
    // As narrow as its widest item; as tall as that narrowness needs is
    // left to heightForWidth.
    double widest = 0;
    for (const QSizeF& size : itemSizes())
        widest = std::max(widest, size.width());
    return QSize(int(std::ceil(widest)), 0);
}

int FlowChips::heightForWidth(int width) const
{
    // Rounded up, so a fraction of a row's height is never cut off.
    return int(std::ceil(heightOf(arrange(itemSizes(), width, m_spacing), m_spacing)));
}

void FlowChips::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const std::vector<QSizeF> sizes = itemSizes();
    double y = rect.top();
    for (const Row& row : arrange(sizes, rect.width(), m_spacing)) {
        // Centres the row: one of 210 in a width of 220 starts 5 in. x and y stay unrounded
        // between items, so rounding errors don't add up along a row.
        double x = rect.left() + (rect.width() - row.width) / 2;
        for (const int index : row.items) {
            const QSizeF size = sizes[std::size_t(index)];
            m_items.at(index)->setGeometry(QRect(QPoint(int(std::round(x)), int(std::round(y))), size.toSize()));
            x += size.width() + m_spacing;
        }
        y += row.height + m_spacing;
    }
}
