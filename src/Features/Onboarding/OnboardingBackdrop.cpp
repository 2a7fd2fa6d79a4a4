/*
 * Paints the gradient over the whole rect, then both glows on top, placed from its centre so that
 * they keep their distance from the middle at any size.
 */
#include "Features/Onboarding/OnboardingBackdrop.h"

#include "Features/Onboarding/OnboardingStyle.h"

#include <QLinearGradient>
#include <QPainter>

void OnboardingBackdrop::paint(QPainter& painter, const QRectF& rect, const QColor& tint, double side)
{
    QLinearGradient base(rect.topLeft(), rect.bottomLeft());
    base.setColorAt(0, QColor::fromRgbF(0.07f, 0.075f, 0.16f));
    base.setColorAt(1, QColor::fromRgbF(0.02f, 0.02f, 0.05f));
    painter.fillRect(rect, base);
    const QPointF centre = rect.center();
    QColor accent = tint;
    accent.setAlphaF(0.3f);
    // Blends from 170 to -150: side 0.5 gives 10, almost the middle.
    const double upperX = 170 + (-150 - 170) * side;
    OnboardingStyle::paintGlow(painter, centre + QPointF(upperX, -250), 360, 100, accent);
    const double lowerX = -170 + (160 + 170) * side;
    OnboardingStyle::paintGlow(
        painter, centre + QPointF(lowerX, 300), 320, 110, QColor::fromRgbF(0.35f, 0.3f, 0.95f, 0.22f));
}
