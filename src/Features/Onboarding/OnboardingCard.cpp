/*
 * Paints a single rounded box from three numbers fixed at construction, and child widgets are
 * drawn over it.
 */
#include "Features/Onboarding/OnboardingCard.h"

#include "Features/Onboarding/OnboardingStyle.h"

#include <QPainter>

OnboardingCard::OnboardingCard(double radius, double fill, double stroke, QWidget* parent)
    : QWidget(parent)
    , m_radius(radius)
    , m_fill(fill)
    , m_stroke(stroke)
{
}

void OnboardingCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(OnboardingStyle::white(m_fill));
    // The edge is drawn inside the box, 0.5 wide, at 7 %.
    painter.setPen(m_stroke > 0 ? QPen(OnboardingStyle::white(m_stroke), 0.5) : QPen(Qt::NoPen));
    // A pen 0.5 wide reaches 0.25 beyond its path, so the path moves in by that much.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25), m_radius, m_radius);
}
