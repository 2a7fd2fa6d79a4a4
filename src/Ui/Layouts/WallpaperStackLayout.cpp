/*
 * Stacks children downwards and opens a new column to the right when the next one would pass the
 * height limit. With anchorsLast the last child leaves this flow and is pinned to the bottom left,
 * and the first column ends early to make room for it. setGeometry() uses the same arithmetic as
 * sizeHint(), shifted to the rectangle's origin.
 */
#include "Ui/Layouts/WallpaperStackLayout.h"

#include <algorithm>

WallpaperStackLayout::WallpaperStackLayout(const Options& options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(options)
{
}

void WallpaperStackLayout::setOptions(const Options& options)
{
    m_options = options;
    invalidate();
}

LayoutArrangement WallpaperStackLayout::arrange(const QList<QSize>& idealSizes, const Options& options)
{
    LayoutArrangement result;
    const qsizetype n = idealSizes.size();
    result.frames.resize(n);
    if (n == 0)
        return result;

    // An anchor of -1 matches no index, so every child then flows.
    const qsizetype anchor = options.anchorsLast ? n - 1 : -1;
    const int aw = anchor >= 0 ? idealSizes[anchor].width() : 0;
    const int ah = anchor >= 0 ? idealSizes[anchor].height() : 0;
    const int reserve = ah > 0 ? ah + options.rowSpacing : 0;
    // With maxHeight 800, an anchor 100 high and rowSpacing 20, the first column may reach 680. An
    // anchor of no height reserves nothing, not even the spacing.
    const int firstLimit = std::max(options.maxHeight - reserve, 1);

    int x = 0;
    int y = 0;
    int column = 0;
    // Starting from the anchor's width keeps the second column clear of an anchor wider than the
    // children above it.
    int columnWidth = aw;
    int width = aw;
    for (qsizetype i = 0; i < n; ++i) {
        if (i == anchor)
            continue;
        const int w = idealSizes[i].width();
        // Empty children still take a point, so they keep their place.
        const int h = std::max(idealSizes[i].height(), 1);
        const int limit = column == 0 ? firstLimit : options.maxHeight;
        int top = 0;
        // y is 0 only at the top of the first column, as every placed child adds at least 1. A
        // first child taller than the limit therefore stays there and does not open another
        // column.
        if (y > 0 && y + options.rowSpacing + h > limit) {
            ++column;
            x += columnWidth + options.columnSpacing;
            columnWidth = 0;
        } else {
            top = y == 0 ? 0 : y + options.rowSpacing;
        }
        result.frames[i] = QRect(x, top, w, h);
        columnWidth = std::max(columnWidth, w);
        y = top + h;
        width = std::max(width, x + columnWidth);
    }
    // The anchor's bottom edge meets maxHeight; one taller than that starts at 0.
    if (anchor >= 0)
        result.frames[anchor] = QRect(0, std::max(options.maxHeight - ah, 0), aw, ah);

    int height = 0;
    // The full height is claimed even when the columns are short, because the anchor sits at its
    // bottom.
    if (options.anchorsLast) {
        height = options.maxHeight;
    } else {
        for (const QRect& frame : std::as_const(result.frames))
            height = std::max(height, frame.y() + frame.height());
    }
    result.size = QSize(width, height);
    return result;
}

LayoutArrangement WallpaperStackLayout::arrangement() const
{
    return arrange(idealSizes(), m_options);
}

QSize WallpaperStackLayout::sizeHint() const
{
    return arrangement().size;
}

void WallpaperStackLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const QList<QSize> sizes = idealSizes();
    const LayoutArrangement layout = arrange(sizes, m_options);
    for (qsizetype i = 0; i < m_items.size(); ++i) {
        // The child takes its ideal size; the frame only positions it.
        place(m_items[i], QRect(rect.topLeft() + layout.frames[i].topLeft(), sizes[i]));
    }
}
