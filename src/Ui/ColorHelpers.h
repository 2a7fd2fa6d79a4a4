#pragma once

#include <QColor>
#include <QString>
#include <optional>

// Colour helpers shared by everything drawn over the wallpaper: hex text in
// and out, and a straight linear mix in sRGB.
namespace ColorHelpers {

// Accepts "#RRGGBB" or "RRGGBB" with spaces or tabs around it; upper- or
// lower-case digits; a leading "+" is taken as the sign of the number and
// counts toward the six characters. Anything else gives no colour. The
// result is opaque sRGB.
std::optional<QColor> fromHex(const QString& text);

// "#RRGGBB" of the colour's sRGB components, each rounded half away from zero;
// an invalid colour prints as black. Opacity is not printed.
QString hexString(const QColor& colour);

// receiver + t * (other - receiver) per sRGB channel, t clamped to 0...1; an
// invalid input counts as black. The result is always opaque.
QColor mix(const QColor& receiver, const QColor& other, double t);

// The colour's sRGB form, black when it is invalid.
QColor srgbOrBlack(const QColor& colour);

} // namespace ColorHelpers
