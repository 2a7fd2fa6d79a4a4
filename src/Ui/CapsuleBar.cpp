/*
 * Paints a rounded track and, over it, a rounded fill whose width comes from fillWidth(), leaving
 * the painter's state as it was found.
 */
#include "Ui/CapsuleBar.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace {
constexpr double kMinimumFill = 6;
}

double CapsuleBar::fillWidth(double trackWidth, double fraction)
{
    // A fraction without a value (0/0 upstream) draws the minimum, not NaN.
    const double width = trackWidth * fraction;
    // On a track of 200, 0.5 gives 100, 0.01 gives 2 and is raised to 6, and 1.5 gives 300, past
    // the track's end. Negative fractions also end at 6.
    return std::isfinite(width) ? std::max(width, kMinimumFill) : kMinimumFill;
}

void CapsuleBar::paint(QPainter& painter, const QRectF& track, double fraction, const Palette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = track.height() / 2;
    QColor trackColour = palette.text;
    trackColour.setAlphaF(trackColour.alphaF() * 0.08f);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, radius, radius);
    painter.fillPath(trackPath, trackColour);

    const QRectF fill(track.left(), track.top(), fillWidth(track.width(), fraction), track.height());
    // The gradient spans the fill, not the track, so the accent fades to 55% of its alpha at the
    // fill's end whatever the fraction.
    QLinearGradient gradient(fill.topLeft(), fill.topRight());
    QColor faded = palette.accent;
    faded.setAlphaF(faded.alphaF() * 0.55f);
    gradient.setColorAt(0, palette.accent);
    gradient.setColorAt(1, faded);
    QPainterPath fillPath;
    fillPath.addRoundedRect(fill, radius, radius);
    painter.fillPath(fillPath, gradient);
    painter.restore();
}
