#pragma once

#include "Features/Notch/NotchToastModel.h"

#include <QRegion>
#include <QWidget>

class NotchAnimator;

// A toast as drawn in its window: the notch growing down and sideways into
// a black shape that holds a tinted icon badge, the title and the detail
// line, and shrinking back. The shape springs with the model's `shown`; the
// text fades, sharpens and settles in a moment later. It never takes clicks.
class NotchToastView : public QWidget
{
    Q_OBJECT
public:
    explicit NotchToastView(NotchToastModel& model, QWidget* parent = nullptr);
    ~NotchToastView() override;

    // The badge colour when the item names none it knows.
    static QColor defaultTint();
    // The natural size of an item's content (the shape wraps it).
    static QSizeF contentSize(const NotchToastItem& item, double notchHeight);

    QRectF shapeFrame() const;

Q_SIGNALS:
    void visibleRegionChanged(const QRegion& region);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVector<double> shapeTarget(bool shown) const;
    void changed();
    void paintContent(QPainter& painter, const QRectF& frame, const NotchToastItem& item);

    NotchToastModel& m_model;
    NotchAnimator* m_shape;
    NotchAnimator* m_reveal;
    QRegion m_visibleRegion;
};
