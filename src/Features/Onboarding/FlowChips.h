#pragma once

#include <QLayout>
#include <QList>
#include <QSizeF>
#include <vector>

// Flows its items into rows that wrap at the width it is given, each row
// centred, items of a row aligned at their tops. Its height follows from
// its width (heightForWidth), so a container can give it a fixed width and
// let it grow as tall as its rows need.
class FlowChips : public QLayout
{
    Q_OBJECT
public:
    struct Row {
        std::vector<int> items;
        double width = 0;
        double height = 0;
        bool operator==(const Row&) const = default;
    };

    // The width offered when nobody proposes one.
    static constexpr double kOpenWidth = 440;

    explicit FlowChips(double spacing, QWidget* parent = nullptr);
    ~FlowChips() override;

    // The rows for items of the given sizes in the width: an item joins the
    // last row unless that row has items and would grow past the width
    // (exactly the width still fits). There is always at least one row.
    static std::vector<Row> arrange(const std::vector<QSizeF>& sizes, double width, double spacing);
    // The rows' heights plus the spacing between them.
    static double heightOf(const std::vector<Row>& rows, double spacing);

    double flowSpacing() const { return m_spacing; }

    void addItem(QLayoutItem* item) override;
    int count() const override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    std::vector<QSizeF> itemSizes() const;

    double m_spacing;
    QList<QLayoutItem*> m_items;
};
