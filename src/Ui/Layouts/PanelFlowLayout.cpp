/*
 * Wraps children into rows, then centres each row on the widest. arrange() needs two passes, since
 * the widest row is known only once every child has been assigned to one. sizeHint() and
 * setGeometry() both recompute the result from the children's ideal sizes, so the offered
 * rectangle moves the rows but never rewraps them.
 */
#include "Ui/Layouts/PanelFlowLayout.h"

#include <algorithm>
#include <cmath>

PanelFlowLayout::PanelFlowLayout(const Options& options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(options)
{
}

LayoutArrangement PanelFlowLayout::arrange(const QList<QSize>& idealSizes, const Options& options)
{
    struct Entry {
        qsizetype index;
        int width;
        int height;
    };
    QList<QList<Entry>> rows(1);
    int x = 0;
    for (qsizetype i = 0; i < idealSizes.size(); ++i) {
        const int w = std::min(idealSizes[i].width(), options.maxWidth);
        int gap = 0;
        // x is the right edge of the row so far. With maxWidth 300 and spacing 10, widths 140 and
        // 150 fill a row exactly (140 + 10 + 150), and a third child starts the next. The x > 0
        // test keeps a full-width child from leaving an empty row before it.
        if (x > 0 && x + options.hSpacing + w > options.maxWidth) {
            rows.append(QList<Entry>());
            x = 0;
        } else {
            gap = x > 0 ? options.hSpacing : 0;
        }
        rows.last().append({i, w, idealSizes[i].height()});
        x += w + gap;
    }

    const auto rowWidth = [&](const QList<Entry>& row) {
        int sum = 0;
        for (const Entry& entry : row)
            sum += entry.width;
        return row.isEmpty() ? 0 : sum + options.hSpacing * int(row.size() - 1);
    };
    int widest = 0;
    for (const auto& row : std::as_const(rows))
        widest = std::max(widest, rowWidth(row));

    LayoutArrangement result;
    result.frames.resize(idealSizes.size());
    int y = 0;
    for (const auto& row : std::as_const(rows)) {
        // Without children the one initial row stays empty; skipping it leaves y at 0.
        if (row.isEmpty())
            continue;
        int rowHeight = 0;
        for (const Entry& entry : row)
            rowHeight = std::max(rowHeight, entry.height);
        // Centred on the widest row; an odd half point rounds away from zero.
        int x0 = int(std::lround((widest - rowWidth(row)) * 0.5));
        // A row 100 wide under a widest row of 300 starts at x = 100.
        for (const Entry& entry : row) {
            result.frames[entry.index] = QRect(x0, y, entry.width, rowHeight);
            x0 += entry.width + options.hSpacing;
        }
        y += rowHeight + options.vSpacing;
    }
    // Each row added vSpacing below itself, so the last one is taken off; the floor of 0 covers a
    // layout with no rows.
    result.size = QSize(widest, std::max(y - options.vSpacing, 0));
    return result;
}

LayoutArrangement PanelFlowLayout::arrangement() const
{
    return arrange(idealSizes(), m_options);
}

QSize PanelFlowLayout::sizeHint() const
{
    return arrangement().size;
}

void PanelFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const LayoutArrangement layout = arrangement();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        place(m_items[i], layout.frames[i].translated(rect.topLeft()));
}
