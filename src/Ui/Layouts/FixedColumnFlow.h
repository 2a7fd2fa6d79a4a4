#pragma once

#include "Ui/Layouts/ItemListLayout.h"
#include "Ui/Layouts/LayoutArrangement.h"

#include <functional>
#include <optional>

// A grid of equal-width columns filled row by row: integration summary cards
// and the chip grids of the widget views.
class FixedColumnFlow : public ItemListLayout
{
    Q_OBJECT
public:
    struct Options {
        int columns = 1; // below 1 counts as 1
        int spacing = 0; // between columns and between rows
        std::optional<int> fixedColumnWidth;
        int maxColumnWidth = 0; // caps the widest child when no width is fixed
    };
    // A child's height when laid out at a width.
    using HeightAt = std::function<int(qsizetype index, int width)>;

    explicit FixedColumnFlow(const Options& options, QWidget* parent = nullptr);

    const Options& options() const { return m_options; }

    static int columnWidth(const QList<int>& idealWidths, const Options& options);
    static LayoutArrangement arrange(const QList<int>& idealWidths, const HeightAt& heightAt, const Options& options);
    LayoutArrangement arrangement() const;

    bool hasHeightForWidth() const override { return false; }
    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    Options m_options;
};
