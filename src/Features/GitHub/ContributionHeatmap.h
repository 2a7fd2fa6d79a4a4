#pragma once

#include "Models/ContributionDay.h"
#include "Ui/Palette.h"
#include "Ui/WidgetView.h"

#include <QList>
#include <QSize>
#include <optional>

// A contribution graph as a grid of small rounded squares: one column per
// week, left to right, and seven squares per column for the days, top to
// bottom, each coloured by the day's activity level. Columns beyond the
// weeks given are drawn as faint placeholders, so graphs of different
// lengths line up.
class ContributionHeatmap : public WidgetView
{
    Q_OBJECT
public:
    using Weeks = QList<QList<ContributionDay>>;

    // columns: the least number of columns to draw; it adds placeholder
    // columns and never hides a week. cell and gap are in points; a value
    // that is negative or not a number counts as 0.
    ContributionHeatmap(const Weeks& weeks, std::optional<int> columns, const Palette& palette, double cell, double gap,
        QWidget* parent = nullptr);

    static constexpr int kDaysPerWeek = 7;
    static constexpr double kCornerRadius = 2;

    // The larger of the week count and columns (when given), never negative.
    static int columnCount(qsizetype weekCount, std::optional<int> columns);
    // columns x cell + (columns - 1) x gap wide, 7 x cell + 6 x gap high;
    // nothing at all for no columns.
    static QSizeF contentSize(int columns, double cell, double gap);
    // The colour of one activity level; clear for a level outside 0...4.
    static QColor colorForLevel(qint64 level, const Palette& palette);
    // The fill of the square at a column and day position: a placeholder
    // beyond the weeks, clear beyond a short week's days, else the level's.
    static QColor squareColour(const Weeks& weeks, int column, int day, const Palette& palette);

    int columns() const { return m_columns; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Weeks m_weeks;
    int m_columns;
    Palette m_palette;
    double m_cell;
    double m_gap;
};
