#pragma once

#include <QLayout>
#include <QList>

// The item bookkeeping the composition's layouts share; subclasses only
// measure and place. Measuring never consults the size offered to the
// layout: each child is asked for its own ideal size.
class ItemListLayout : public QLayout
{
    Q_OBJECT
public:
    explicit ItemListLayout(QWidget* parent = nullptr);
    ~ItemListLayout() override;

    void addItem(QLayoutItem* item) override;
    QLayoutItem* itemAt(int index) const override;
    QLayoutItem* takeAt(int index) override;
    int count() const override;
    Qt::Orientations expandingDirections() const override { return {}; }
    QSize minimumSize() const override { return sizeHint(); }

    // The size a child takes when nothing is imposed on it.
    static QSize idealSize(const QLayoutItem* item);
    // Its height when laid out at a given width.
    static int heightAtWidth(const QLayoutItem* item, int width);
    // Its width when offered at most `width`: the whole offer for a child
    // that grows sideways, else its ideal width up to the offer.
    static int widthWithin(const QLayoutItem* item, int width);
    // Puts the child at a frame, hidden or not.
    static void place(QLayoutItem* item, const QRect& frame);

protected:
    QList<QSize> idealSizes() const;

    QList<QLayoutItem*> m_items;
};
