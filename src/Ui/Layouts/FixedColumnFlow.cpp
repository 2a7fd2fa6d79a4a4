/*
 * Places children row by row in columns of one shared width, each row as tall as its tallest
 * child. The static arrange() works on plain widths and a height callback, and arrangement() feeds
 * it the real children. Both sizeHint() and setGeometry() compute the grid anew, and the offered
 * rectangle contributes only its origin.
 */
#include "Ui/Layouts/FixedColumnFlow.h"

#include <algorithm>

FixedColumnFlow::FixedColumnFlow(const Options& options, QWidget* parent)
    : ItemListLayout(parent)
    , m_options(options)
{
}

int FixedColumnFlow::columnWidth(const QList<int>& idealWidths, const Options& options)
{
    // A fixed width is used as it stands; maxColumnWidth does not cap it.
    if (options.fixedColumnWidth)
        return *options.fixedColumnWidth;
    if (idealWidths.isEmpty())
        return 0;
    // Ideal widths 80, 120 and 200 under a cap of 150 give columns of 150.
    return std::min(*std::max_element(idealWidths.begin(), idealWidths.end()), options.maxColumnWidth);
}

LayoutArrangement FixedColumnFlow::arrange(
    const QList<int>& idealWidths, const HeightAt& heightAt, const Options& options)
{
    LayoutArrangement result;
    const qsizetype n = idealWidths.size();
    result.frames.resize(n);
    if (n == 0)
        return result;
    const int columns = std::max(options.columns, 1);
    const int cw = columnWidth(idealWidths, options);

    int y = 0;
    for (qsizetype rowStart = 0; rowStart < n; rowStart += columns) {
        const qsizetype rowEnd = std::min(rowStart + columns, n);
        int rowHeight = 0;
        // Heights are asked for at the column width, which may be narrower or wider than the
        // child's ideal one.
        for (qsizetype i = rowStart; i < rowEnd; ++i)
            rowHeight = std::max(rowHeight, heightAt(i, cw));
        int x = 0;
        for (qsizetype i = rowStart; i < rowEnd; ++i) {
            result.frames[i] = QRect(x, y, cw, rowHeight);
            x += cw + options.spacing;
        }
        y += rowHeight + (rowEnd < n ? options.spacing : 0);
    }
    // A single short row narrows the grid: two children in three columns of 100 with spacing 10
    // give 210.
    const int k = int(std::min<qsizetype>(n, columns));
    result.size = QSize(cw * k + options.spacing * std::max(k - 1, 0), y);
    return result;
}

LayoutArrangement FixedColumnFlow::arrangement() const
{
    QList<int> widths;
    for (const QLayoutItem* item : m_items)
        widths.append(idealSize(item).width());
    return arrange(
        widths, [this](qsizetype i, int width) { return heightAtWidth(m_items.at(i), width); }, m_options);
}

QSize FixedColumnFlow::sizeHint() const
{
    return arrangement().size;
}

void FixedColumnFlow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    const LayoutArrangement layout = arrangement();
    for (qsizetype i = 0; i < m_items.size(); ++i)
        place(m_items[i], layout.frames[i].translated(rect.topLeft()));
}
