#pragma once

#include "Ui/Palette.h"

#include <QRectF>

class QPainter;

// A thin horizontal progress bar: a faint capsule track and an accent
// capsule from the leading end. Drawn inline by the widgets that show one.
namespace CapsuleBar {

// The fill's width for a track width and a fraction: never under 6 points,
// with no upper bound.
double fillWidth(double trackWidth, double fraction);

void paint(QPainter& painter, const QRectF& track, double fraction, const Palette& palette);

} // namespace CapsuleBar
