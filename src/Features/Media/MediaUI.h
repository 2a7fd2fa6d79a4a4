#pragma once

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>

class QPainter;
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

} // namespace MediaUI
