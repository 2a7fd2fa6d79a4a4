/*
 * Paints the card's face behind its children at each repaint, combining the radius and opacities
 * fixed at construction with the current palette, so a palette change needs no stored colours
 * updated.
 */
#include "Surface/Settings/SettingsCard.h"

#include "Surface/Settings/SettingsStyle.h"

#include <QPainter>

SettingsCard::SettingsCard(double radius, double fill, double stroke, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill)
    , m_stroke(stroke)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

void SettingsCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    SettingsStyle::paintCard(painter, QRectF(rect()), palette(), m_radius, m_fill, m_stroke);
}
