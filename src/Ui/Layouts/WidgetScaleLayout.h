#pragma once

#include "Ui/Layouts/ItemListLayout.h"

#include <optional>

// Gives a widget drawn at a scale the room of its scaled size: the child is
// laid out at baseWidth (or at its own ideal size when there is none) and the
// layout reports that size times the scale, rounded up to whole points. The
// drawing at that scale is up to the layout's owner. Only the first child
// counts.
class WidgetScaleLayout : public ItemListLayout
{
    Q_OBJECT
public:
    WidgetScaleLayout(double scale, std::optional<int> baseWidth, QWidget* parent = nullptr);

    double scale() const { return m_scale; }
    std::optional<int> baseWidth() const { return m_baseWidth; }

    // The scaled room of a child of the given unscaled size.
    static QSize scaledSize(const QSize& childSize, double scale);
    // The child's unscaled size: laid out at the base width when set.
    QSize childSize() const;

    QSize sizeHint() const override;
    void setGeometry(const QRect& rect) override;

private:
    double m_scale;
    std::optional<int> m_baseWidth;
};
