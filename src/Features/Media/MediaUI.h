#pragma once

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>

class QImage;
class QMenu;
class QPainter;
class QPoint;
class QWidget;
struct Palette;

// What the media widgets share: their time formats, the section caption and
// the slim progress bar.
namespace MediaUI {

// A short age: "now" under a minute (and for a date in the future), then
// "12m", "5h", and beyond a day the abbreviated weekday in the user's locale.
QString ago(const QDateTime& date, const QDateTime& now);
// A duration as a clock reading, rounded down: "0:07", "59:59", "1:00:00".
QString clock(double seconds);

QColor faded(QColor colour, double opacity);

// The caption at the head of the clipboard, file shelf and timers widgets:
// the text in capitals, spaced out, in the dimmed text colour. Returns the
// height it took.
constexpr double kLabelHeight = 14;
void paintLabel(QPainter& painter, const QPointF& topLeft, const QString& text, const Palette& palette);

// A thin capsule bar of the given thickness; the fill is never narrower than
// the bar is thick, so an empty bar still shows a dot at its start.
void paintProgress(QPainter& painter, const QRectF& bar, double fraction, const Palette& palette);

// The now-playing artwork in a rounded square: the cover filling it (cut to
// the square), or without one a gradient of the accent with a note on it.
struct ArtworkStyle {
    double radius;
    double gradientFrom; // accent opacity at the top left
    double gradientTo; // and at the bottom right
    double noteSize;
    double noteOpacity;
};
void paintArtwork(
    QPainter& painter, const QRectF& square, const QImage& art, const Palette& palette, const ArtworkStyle& style);

// The player's icon badged on the artwork's bottom trailing corner, `size`
// points square and reaching 5 points out of it, with a small shadow of
// `shadowOpacity`. Nothing without an icon.
void paintPlayerBadge(QPainter& painter, const QRectF& artwork, const QImage& icon, double size, double shadowOpacity);

// Shows a widget's menu at a point of the screen, as a window of its own:
// in the notch the widget is drawn inside the panel, whose outline would
// cut a menu that Qt placed in the panel's scene. The menu goes when it
// closes, or with the widget.
void popUp(QMenu* menu, QWidget* owner, const QPoint& global);

} // namespace MediaUI
