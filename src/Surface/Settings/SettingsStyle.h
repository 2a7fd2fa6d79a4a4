#pragma once

#include <QColor>
#include <QFont>
#include <QPalette>

class QPainter;
class QWidget;
class QRectF;

// The look every settings pane shares: colours taken from the desktop's
// palette (so light and dark themes both work), the rounded type at fixed
// sizes, and the few shapes the panes draw.
namespace SettingsStyle {

// Foreground tones, as the palette's text colour faded.
constexpr double secondaryOpacity = 0.62;
constexpr double tertiaryOpacity = 0.38;

// The text colour at the given opacity: "primary at 4 %" fills cards.
QColor primary(const QPalette& palette, double opacity = 1.0);
QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
// The desktop's accent (its selection colour).
QColor accent(const QPalette& palette, double opacity = 1.0);
// The face of a raised control: the chosen segment of CompactSegments.
QColor control(const QPalette& palette);

enum class Tone { primary, secondary, tertiary, accent };
QColor tone(const QPalette& palette, Tone tone);
// The tone for text: faint tones made just opaque enough, and the accent
// just deep (or light) enough, to read at 4.5:1 on the window and on the
// cards laid over it, whatever the desktop's theme.
QColor textTone(const QPalette& palette, Tone tone);

// The rounded family at a size in device-independent pixels.
QFont font(double size, QFont::Weight weight = QFont::Normal);

// A rounded rectangle filled with the text colour at `fill` and, when
// `stroke` is above 0, edged inside with a half-pixel line at that opacity.
void paintCard(
    QPainter& painter, const QRectF& rect, const QPalette& palette, double radius, double fill, double stroke = 0.0);

// Heading of a group of settings: 11 px semibold, upper case, tracked.
QFont captionFont();

// Gives a stock input (line, date or choice field) the kit's look: a faint
// rounded field with a hairline edge that turns to the accent with focus,
// in the rounded type, instead of the desktop style's sunken box.
void styleField(QWidget* field);

} // namespace SettingsStyle
