/*
 * Sizes and paints the grid of a contribution graph. The constructor settles the column count and
 * turns unusable lengths into 0, so sizeHint() and paintEvent() work from the same checked values.
 * The static methods hold the arithmetic and the choice of colours and need no widget.
 */
#include "Features/GitHub/ContributionHeatmap.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Framing/StatFraming.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Qt's own ceiling on a widget's side.
constexpr double kMaxSide = QWIDGETSIZE_MAX;

// Infinity counts as 0 too, so no later product can become infinite or NaN through it.
double sanitizedLength(double value)
{
    return std::isfinite(value) && value > 0 ? value : 0.0;
}

// Clamps before the conversion, since a double outside the range of int has no defined result.
// Rounding up keeps the last square whole: 94.5 becomes 95.
int clampedSide(double length)
{
    return int(std::ceil(std::clamp(length, 0.0, kMaxSide)));
}

} // namespace

ContributionHeatmap::ContributionHeatmap(
    const Weeks& weeks, std::optional<int> columns, const Palette& palette, double cell, double gap, QWidget* parent)
    : WidgetView(parent)
    , m_weeks(weeks)
    , m_columns(columnCount(weeks.size(), columns))
    , m_palette(palette)
    , m_cell(sanitizedLength(cell))
    , m_gap(sanitizedLength(gap))
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// 53 weeks with 20 columns asked for stay 53, with 60 they become 60; a negative request counts as
// 0. The comparison runs in qsizetype and is cut to the range of int only at the end.
int ContributionHeatmap::columnCount(qsizetype weekCount, std::optional<int> columns)
{
    const qsizetype wanted = std::max<qsizetype>(weekCount, std::max(columns.value_or(0), 0));
    return int(std::min<qsizetype>(wanted, std::numeric_limits<int>::max()));
}

QSizeF ContributionHeatmap::contentSize(int columns, double cell, double gap)
{
    // Without this, zero columns would give a width of minus one gap.
    if (columns <= 0)
        return QSizeF(0, 0);
    const double side = sanitizedLength(cell);
    const double spacing = sanitizedLength(gap);
    // 53 columns with cell 10 and gap 2 are 530 + 104 = 634 wide and 70 + 12 = 82 high.
    return QSizeF(columns * side + (columns - 1) * spacing, kDaysPerWeek * side + (kDaysPerWeek - 1) * spacing);
}

// Level 0 is derived from the text colour and so follows the palette; levels 1 to 4 are fixed
// greens.
QColor ContributionHeatmap::colorForLevel(qint64 level, const Palette& palette)
{
    switch (level) {
    case 0:
        return ColorHelpers::faded(palette.text, 0.1);
    case 1:
        return QColor::fromRgbF(0, 0.27f, 0.16f);
    case 2:
        return QColor::fromRgbF(0, 0.43f, 0.2f);
    case 3:
        return QColor::fromRgbF(0.15f, 0.65f, 0.25f);
    case 4:
        return QColor::fromRgbF(0.22f, 0.83f, 0.33f);
    default:
        return Qt::transparent;
    }
}

QColor ContributionHeatmap::squareColour(const Weeks& weeks, int column, int day, const Palette& palette)
{
    if (column < 0 || day < 0 || day >= kDaysPerWeek)
        return Qt::transparent;
    // Has to come before weeks.at(), which requires a valid index. The placeholder is fainter than
    // a day of level 0, 0.04 against 0.1.
    if (column >= weeks.size())
        return ColorHelpers::faded(palette.text, 0.04);
    const QList<ContributionDay>& week = weeks.at(column);
    // The current week is short; its missing days keep their place, unfilled,
    // so they do not read as placeholders.
    if (day >= week.size())
        return Qt::transparent;
    return colorForLevel(week.at(day).level, palette);
}

QSize ContributionHeatmap::sizeHint() const
{
    const QSizeF size = contentSize(m_columns, m_cell, m_gap);
    return QSize(clampedSide(size.width()), clampedSide(size.height()));
}

void ContributionHeatmap::paintEvent(QPaintEvent*)
{
    // Also keeps the division by pitch below from dividing by zero.
    if (m_columns <= 0 || m_cell <= 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double pitch = m_cell + m_gap;
    // Half the cell is the limit: a cell of 3 gets 1.5, a cell of 10 the full 2.
    const double radius = std::min(kCornerRadius, m_cell / 2);
    // Only the columns that fall inside the widget: a huge column count costs
    // nothing beyond what can be seen.
    const int visible = int(std::min<double>(m_columns, std::ceil(width() / pitch) + 1));
    // A width of 100 with a pitch of 12 gives at most ceil(8.33) + 1 = 10 columns.
    for (int column = 0; column < visible; ++column) {
        for (int day = 0; day < kDaysPerWeek; ++day) {
            const QColor colour = squareColour(m_weeks, column, day, m_palette);
            if (colour.alpha() == 0)
                continue;
            QPainterPath square;
            square.addRoundedRect(QRectF(column * pitch, day * pitch, m_cell, m_cell), radius, radius);
            painter.fillPath(square, colour);
        }
    }
}
