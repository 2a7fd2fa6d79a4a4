#pragma once

#include <QColor>

class QPainter;
class QRectF;

// The dark background behind every screen: a night-blue gradient with two
// glows, one in the accent above and one violet below, that swap sides on
// every step.
class OnboardingBackdrop
{
public:
    // side runs from 0 (an even step: accent glow to the right) to 1 (an
    // odd step: to the left); values between draw the drift.
    static void paint(QPainter& painter, const QRectF& rect, const QColor& tint, double side);
};
