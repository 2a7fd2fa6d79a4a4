#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

// Colour helpers shared by everything drawn over the wallpaper: hex text in
// and out, and a straight linear mix in sRGB.
namespace ColorHelpers {

// Accepts "#RRGGBB" or "RRGGBB" with spaces or tabs around it; upper- or
// lower-case digits. Anything else (a sign, another length) gives no
// colour. The result is opaque sRGB.
std::optional<QColor> fromHex(const QString& text);

// "#RRGGBB" of the colour's sRGB components, each rounded half away from zero;
// an invalid colour prints as black. Opacity is not printed.
QString hexString(const QColor& colour);

// receiver + t * (other - receiver) per sRGB channel, t clamped to 0...1; an
// invalid input counts as black. The result is always opaque.
QColor mix(const QColor& receiver, const QColor& other, double t);

// The colour with its opacity scaled by `opacity` (0...1): how a part is
// dimmed while keeping whatever translucency the colour had. The result's
// opacity is held to 0...1.
QColor faded(QColor colour, double opacity);

// The colour at `opacity` (0...1), whatever opacity it had.
QColor withAlpha(QColor colour, double opacity);

// The colour's sRGB form, black when it is invalid.
QColor srgbOrBlack(const QColor& colour);

// The colour, with its opacity, laid over an opaque backdrop: what the eye
// gets. The result is opaque.
QColor over(const QColor& colour, const QColor& backdrop);

// The ratio (1 to 21) of the lighter colour's relative luminance + 0.05 to
// the darker one's, as readability guidelines measure text against its
// background; both taken as opaque sRGB.
double contrastRatio(const QColor& a, const QColor& b);

// The colour moved towards white (towards black where that reads better)
// just far enough that, drawn at its own opacity, it reaches `ratio`
// against every one of the backdrops. Its hue is kept: the mix scales every
// channel's distance to white (or black) alike. The colour itself when it
// reads already; white or black when even they fall short.
QColor readableOn(const QColor& colour, const QList<QColor>& backdrops, double ratio);

// The colour with its opacity raised just far enough that it reaches
// `ratio` against every one of the backdrops: a quieter text tone stays the
// same colour, only less faint. The colour itself when it reads already;
// fully opaque when even that falls short.
QColor opaqueEnoughOn(const QColor& colour, const QList<QColor>& backdrops, double ratio);

} // namespace ColorHelpers
