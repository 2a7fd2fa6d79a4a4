/*
 * Checks how weeks of contribution days become column counts, sizes, colours and finally pixels.
 * Tables cover the static functions first; the render tests then draw a whole widget into an image
 * and read the centres of its squares. A week is a column and a day a row, and the expected pixels
 * are mostly taken from the same colour function that the tables have checked.
 */
#include "Features/GitHub/ContributionHeatmap.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

namespace {

using Weeks = ContributionHeatmap::Weeks;

// A mid-grey text colour, so the palette-dependent tints are easy to spot.
Palette testPalette()
{
    Palette palette;
    // Three different channels, so a swapped one would show. The render tests look for the red of
    // 200 in the faint squares.
    palette.text = QColor(200, 100, 50);
    return palette;
}

// Fewer than seven levels make a short week, like the current one. The first value of each day is
// three times its level, so the two differ for any level but 0 and cannot be mixed up unnoticed.
QList<ContributionDay> week(std::initializer_list<qint64> levels)
{
    QList<ContributionDay> days;
    for (const qint64 level : levels)
        days.append(ContributionDay {level * 3, level});
    return days;
}

// Sizes the map to its own hint first, so the squares sit where centre expects them. An empty hint
// gives a null image and nothing is painted.
QImage render(ContributionHeatmap& map)
{
    map.resize(map.sizeHint());
    if (map.size().isEmpty())
        return QImage();
    QImage image(map.size(), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it has to be cleared before alpha 0 can mean "not
    // drawn".
    image.fill(Qt::transparent);
    // DrawChildren alone leaves out the window background, which would otherwise fill the gaps and
    // clear squares.
    map.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

struct ColumnCase {
    qsizetype weeks;
    std::optional<int> columns;
    int expected;
};

// GoogleTest finds this by argument type, so it has to stay in the namespace of ColumnCase. A
// missing column count prints as -1.
void PrintTo(const ColumnCase& value, std::ostream* out)
{
    *out << value.weeks << " weeks, columns " << value.columns.value_or(-1);
}

class Columns : public testing::TestWithParam<ColumnCase>
{
};

TEST_P(Columns, NeverFewerThanTheWeeks)
{
    EXPECT_EQ(ContributionHeatmap::columnCount(GetParam().weeks, GetParam().columns), GetParam().expected);
}

// The result is the larger of the two counts, with a missing or negative request counted as none:
// 27 weeks in 53 columns give 53, and 53 weeks in 27 columns also give 53.
INSTANTIATE_TEST_SUITE_P(Table, Columns,
    testing::Values(ColumnCase {0, std::nullopt, 0}, ColumnCase {0, 5, 5}, ColumnCase {27, 53, 53},
        ColumnCase {53, 27, 53}, ColumnCase {10, std::nullopt, 10}, ColumnCase {3, -4, 3},
        ColumnCase {0, std::numeric_limits<int>::min(), 0}));

struct SizeCase {
    int columns;
    double cell;
    double gap;
    // Width is columns times cell plus one gap fewer than columns; height is always seven cells
    // and six gaps. Cell 9 and gap 3 give 7 * 9 + 6 * 3 = 81.
    QSizeF expected;
};

void PrintTo(const SizeCase& value, std::ostream* out)
{
    *out << value.columns << " columns, cell " << value.cell << ", gap " << value.gap;
}

class Size : public testing::TestWithParam<SizeCase>
{
};

TEST_P(Size, ColumnsTimesCellPlusGaps)
{
    EXPECT_EQ(
        ContributionHeatmap::contentSize(GetParam().columns, GetParam().cell, GetParam().gap), GetParam().expected);
}

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// With an unusable cell only the gaps count: four columns leave 3 * 3 = 9 by 6 * 3 = 18. With a
// negative gap only the cells count: 4 * 9 = 36 by 7 * 9 = 63.
INSTANTIATE_TEST_SUITE_P(Table, Size,
    testing::Values(SizeCase {53, 9, 3, QSizeF(53 * 9 + 52 * 3, 81)}, SizeCase {1, 9, 3, QSizeF(9, 81)},
        // No columns draw nothing, not a negative gap.
        SizeCase {0, 9, 3, QSizeF(0, 0)}, SizeCase {-2, 9, 3, QSizeF(0, 0)},
        // Lengths that are not usable count as zero.
        SizeCase {4, kNaN, 3, QSizeF(9, 18)}, SizeCase {4, 9, -3, QSizeF(36, 63)},
        SizeCase {4, kInf, kInf, QSizeF(0, 0)}));

TEST(HeatmapSize, HugeColumnCountsStayWithinAWidgetsRange)
{
    // At 12 points a column this width is far beyond what an int holds, so it has to be capped
    // before it becomes a QSize.
    ContributionHeatmap map({}, std::numeric_limits<int>::max(), testPalette(), 9, 3);
    EXPECT_EQ(map.sizeHint(), QSize(QWIDGETSIZE_MAX, 81));
    // Without columns the height is 0 too, not the 81 of an empty row.
    ContributionHeatmap nothing({}, std::nullopt, testPalette(), 9, 3);
    EXPECT_EQ(nothing.sizeHint(), QSize(0, 0));
}

struct LevelCase {
    qint64 level;
    QColor expected;
};

void PrintTo(const LevelCase& value, std::ostream* out)
{
    *out << "level " << value.level;
}

class Level : public testing::TestWithParam<LevelCase>
{
};

TEST_P(Level, FixedGreensAndAPaletteTintForNone)
{
    // Compares the packed 8-bit values, because QColor's own equality also looks at how the colour
    // was specified and at finer channel values.
    EXPECT_EQ(ContributionHeatmap::colorForLevel(GetParam().level, testPalette()).rgba(), GetParam().expected.rgba());
}

QColor textAt(double opacity)
{
    QColor colour = testPalette().text;
    colour.setAlphaF(float(opacity));
    return colour;
}

INSTANTIATE_TEST_SUITE_P(Table, Level,
    testing::Values(LevelCase {0, textAt(0.1)}, LevelCase {1, QColor::fromRgbF(0, 0.27f, 0.16f)},
        LevelCase {2, QColor::fromRgbF(0, 0.43f, 0.2f)}, LevelCase {3, QColor::fromRgbF(0.15f, 0.65f, 0.25f)},
        LevelCase {4, QColor::fromRgbF(0.22f, 0.83f, 0.33f)}, LevelCase {5, QColor(Qt::transparent)},
        LevelCase {-1, QColor(Qt::transparent)},
        LevelCase {std::numeric_limits<qint64>::max(), QColor(Qt::transparent)}));

TEST(HeatmapSquares, ShortWeekIsClearButMissingWeeksArePlaceholders)
{
    // The first week is full, the second stops after two days, and index 2 is past the end of the
    // list.
    const Weeks weeks {week({1, 2, 3, 4, 0, 1, 2}), week({4, 4})};
    const Palette palette = testPalette();
    EXPECT_EQ(ContributionHeatmap::squareColour(weeks, 0, 3, palette), ContributionHeatmap::colorForLevel(4, palette));
    EXPECT_EQ(ContributionHeatmap::squareColour(weeks, 1, 1, palette), ContributionHeatmap::colorForLevel(4, palette));
    // A day missing from a week that exists is clear, while a week that does not exist gets the
    // faint tint checked below.
    EXPECT_EQ(ContributionHeatmap::squareColour(weeks, 1, 2, palette).alpha(), 0);
    EXPECT_EQ(ContributionHeatmap::squareColour(weeks, 1, 6, palette).alpha(), 0);
    EXPECT_EQ(ContributionHeatmap::squareColour(weeks, 2, 0, palette).rgba(), textAt(0.04).rgba());
    // Days run from 0 to 6, so day 7 is clear even in a full week.
    EXPECT_EQ(ContributionHeatmap::squareColour(weeks, 0, 7, palette).alpha(), 0);
}

// The pixel at the centre of the square at a column and day, for 9-point
// squares 3 points apart.
QRgb centre(const QImage& image, int column, int day)
{
    // A square and its gap take 12 pixels, and 4 is the middle of the nine pixels 0 to 8. Column 1
    // is therefore read at x = 16.
    return image.pixel(column * 12 + 4, day * 12 + 4);
}

TEST(HeatmapRender, EachLevelDrawsItsColour)
{
    // Up to level 5 the level equals the day's row, so the loop below can use one number for both.
    const Weeks weeks {week({0, 1, 2, 3, 4, 5, -1})};
    // One week in two columns leaves the second without data.
    ContributionHeatmap map(weeks, 2, testPalette(), 9, 3);
    const QImage image = render(map);
    ASSERT_EQ(image.size(), QSize(9 * 2 + 3, 81));
    for (int level = 1; level <= 4; ++level) {
        EXPECT_EQ(centre(image, 0, level), ContributionHeatmap::colorForLevel(level, testPalette()).rgba())
            << "level " << level;
    }
    // Level 0: the text colour at 0.1 over nothing.
    EXPECT_NEAR(qRed(centre(image, 0, 0)), 200, 12);
    EXPECT_NEAR(qAlpha(centre(image, 0, 0)), 0.1 * 255, 1);
    // Levels outside 0...4 stay clear.
    EXPECT_EQ(qAlpha(centre(image, 0, 5)), 0);
    EXPECT_EQ(qAlpha(centre(image, 0, 6)), 0);
    // The extra column is a faint placeholder on every day.
    for (int day = 0; day < 7; ++day) {
        // Painting at low alpha loses precision, hence the wide tolerance: at alpha 10 a red of
        // 200 may be kept as 8 and read back as 204.
        EXPECT_NEAR(qRed(centre(image, 1, day)), 200, 12);
        EXPECT_NEAR(qAlpha(centre(image, 1, day)), 0.04 * 255, 1);
    }
    // The gap between squares is empty.
    EXPECT_EQ(qAlpha(image.pixel(10, 4)), 0);
    EXPECT_EQ(qAlpha(image.pixel(4, 10)), 0);
}

TEST(HeatmapRender, CurrentWeekLeavesItsLaterDaysClear)
{
    // Three kinds of column side by side: a full week, a week with two days, and one with no week
    // at all.
    ContributionHeatmap map({week({4, 4, 4, 4, 4, 4, 4}), week({3, 3})}, 3, testPalette(), 9, 3);
    const QImage image = render(map);
    EXPECT_EQ(centre(image, 1, 1), ContributionHeatmap::colorForLevel(3, testPalette()).rgba());
    for (int day = 2; day < 7; ++day)
        EXPECT_EQ(qAlpha(centre(image, 1, day)), 0) << "day " << day;
    // Unlike a placeholder column.
    EXPECT_GT(qAlpha(centre(image, 2, 6)), 0);
}

TEST(HeatmapRender, GreensDoNotFollowThePalette)
{
    // Only the text colour differs between the two palettes, so equal pixels show that level 4
    // does not draw on it.
    Palette light = testPalette();
    light.text = QColor(20, 20, 60);
    ContributionHeatmap dark({week({4})}, std::nullopt, testPalette(), 9, 3);
    ContributionHeatmap onLight({week({4})}, std::nullopt, light, 9, 3);
    EXPECT_EQ(centre(render(dark), 0, 0), centre(render(onLight), 0, 0));
}

TEST(HeatmapRender, UnusableCellSizeDrawsNothingAndDoesNotCrash)
{
    // Both lengths count as zero, so the size is empty in spite of five columns and render returns
    // its null image.
    ContributionHeatmap map({week({4, 4})}, 5, testPalette(), kNaN, kInf);
    EXPECT_EQ(map.sizeHint(), QSize(0, 0));
    EXPECT_TRUE(render(map).isNull());
}

} // namespace
