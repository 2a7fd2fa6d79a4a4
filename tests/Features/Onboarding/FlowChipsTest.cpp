/*
 * Checks how chips of given sizes are packed into centred rows. The static functions are tested on
 * plain sizes first: arrange turns sizes, a width and a spacing into rows of item indices, and
 * heightOf adds those rows up. The last test gives real widgets to the layout and reads back where
 * setGeometry puts them. The spacing is 6 throughout, between chips as well as between rows.
 */
#include "Features/Onboarding/FlowChips.h"

#include <QWidget>

#include <gtest/gtest.h>

namespace {

std::vector<QSizeF> chips(std::initializer_list<double> widths, double height = 20)
{
    std::vector<QSizeF> sizes;
    for (const double width : widths)
        sizes.emplace_back(width, height);
    return sizes;
}

using Rows = std::vector<std::vector<int>>;

Rows itemsOf(const std::vector<FlowChips::Row>& rows)
{
    Rows items;
    for (const FlowChips::Row& row : rows)
        items.push_back(row.items);
    return items;
}

// A widget of a fixed preferred size.
class Box : public QWidget
{
public:
    Box(QSize size, QWidget* parent)
        : QWidget(parent)
        , m_size(size)
    {
    }
    QSize sizeHint() const override { return m_size; }

private:
    QSize m_size;
};

} // namespace

TEST(FlowChips, RowsBreakOnlyWhenARowWouldGrowPastTheWidth)
{
    struct Case {
        const char* what;
        std::vector<QSizeF> sizes;
        double width;
        Rows rows;
        std::vector<double> rowWidths;
    };
    // A row's width counts the gaps between its chips but none at the ends: two chips of 100 make
    // 100 + 6 + 100 = 206, and a third makes 312. That fits a width of 312 but not 306.
    const Case table[] = {
        {"no chips: one empty row", {}, 300, {{}}, {0}},
        {"the third does not fit (312 > 306)", chips({100, 100, 100}), 306, {{0, 1}, {2}}, {206, 100}},
        {"exactly the width still fits", chips({100, 100, 100}), 312, {{0, 1, 2}}, {312}},
        {"a chip wider than the width sits alone", chips({50, 500, 50}), 300, {{0}, {1}, {2}}, {50, 500, 50}},
        {"a too-wide first chip is taken", chips({500}), 300, {{0}}, {500}},
        {"the open width of 440", chips({200, 200, 200}), FlowChips::kOpenWidth, {{0, 1}, {2}}, {406, 200}},
    };
    for (const Case& row : table) {
        const std::vector<FlowChips::Row> rows = FlowChips::arrange(row.sizes, row.width, 6);
        EXPECT_EQ(itemsOf(rows), row.rows) << row.what;
        std::vector<double> widths;
        for (const FlowChips::Row& each : rows)
            widths.push_back(each.width);
        EXPECT_EQ(widths, row.rowWidths) << row.what;
    }
}

TEST(FlowChips, HeightIsTheTallestOfEachRowPlusSpacing)
{
    std::vector<QSizeF> sizes = {{100, 20}, {100, 30}, {100, 24}};
    // Pairs of available width and expected height. At 206 the first two chips share a row of
    // height 30 and the third adds 6 + 24, giving 60.
    const double table[][2] = {{400, 30}, {206, 30 + 6 + 24}, {100, 20 + 6 + 30 + 6 + 24}};
    for (const auto& [width, height] : table)
        EXPECT_EQ(FlowChips::heightOf(FlowChips::arrange(sizes, width, 6), 6), height) << width;
    // The single empty row that arrange returns for no chips has no height.
    EXPECT_EQ(FlowChips::heightOf(FlowChips::arrange({}, 300, 6), 6), 0);
}

TEST(FlowChips, LaysEachRowOutCentredAndTopAligned)
{
    QWidget host;
    auto* flow = new FlowChips(6, &host);
    Box* a = new Box({100, 20}, &host);
    Box* b = new Box({100, 30}, &host);
    Box* c = new Box({100, 20}, &host);
    flow->addWidget(a);
    flow->addWidget(b);
    flow->addWidget(c);
    EXPECT_TRUE(flow->hasHeightForWidth());
    EXPECT_EQ(flow->heightForWidth(306), 30 + 6 + 20);
    EXPECT_EQ(flow->heightForWidth(312), 30);

    // The first row starts at 10 + (300 - 206) / 2 = 57 and its second chip at 57 + 100 + 6 = 163.
    // The last row starts at 10 + (300 - 100) / 2 = 110, below the taller chip of the first row: 5
    // + 30 + 6 = 41.
    flow->setGeometry(QRect(10, 5, 300, 56));
    EXPECT_EQ(a->geometry(), QRect(57, 5, 100, 20)) << "the row of 206 centred in 300";
    EXPECT_EQ(b->geometry(), QRect(163, 5, 100, 30)) << "tops line up";
    EXPECT_EQ(c->geometry(), QRect(110, 41, 100, 20)) << "a short last row sits in the middle";
}
