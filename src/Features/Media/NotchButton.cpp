/*
 * Supplies the hover flag, press effect and rounded hit area that the button subclasses build on.
 * Entering and leaving flip the flag and ask for a repaint, in which the subclass reads isHovering
 * and calls applyPress before drawing.
 */
#include "Features/Media/NotchButton.h"

#include <QPainter>
#include <QPainterPath>

NotchButton::NotchButton(QWidget* parent)
    : QAbstractButton(parent)
{
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void NotchButton::applyPress(QPainter& painter) const
{
    if (!isDown())
        return;
    const QPointF centre = QRectF(rect()).center();
    // Multiplied, not set, so a dimming the caller applied earlier is kept.
    painter.setOpacity(painter.opacity() * 0.8);
    painter.translate(centre);
    painter.scale(0.9, 0.9);
    painter.translate(-centre);
}

bool NotchButton::hitButton(const QPoint& position) const
{
    // A disc is a capsule as tall as it is wide.
    QPainterPath shape;
    shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    return shape.contains(QPointF(position));
}

void NotchButton::enterEvent(QEnterEvent* event)
{
    m_hovering = true;
    update();
    QAbstractButton::enterEvent(event);
}

void NotchButton::leaveEvent(QEvent* event)
{
    m_hovering = false;
    update();
    QAbstractButton::leaveEvent(event);
}
