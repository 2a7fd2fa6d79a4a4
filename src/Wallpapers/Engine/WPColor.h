#pragma once

#include <QColor>
#include <QtGlobal>

// Scene colours are 0xRRGGBB values.

// The sRGB colour of a 0xRRGGBB value at an alpha.
QColor wpColor(quint32 rgb, double alpha = 1.0);
// Mixes two 0xRRGGBB colours channel by channel by t, each channel rounded
// half away from zero and clamped to 0...255 (t outside 0...1 extrapolates).
quint32 wpMix(quint32 a, quint32 b, double t);
