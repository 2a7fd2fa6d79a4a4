#pragma once

#include "Ui/Palette.h"

#include <QFont>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The shared look of the wellbeing widgets: a small spaced capital label, a
// light headline, a dimmer detail line and a thin progress ring, each in
// the palette's text and accent colours so they read over any wallpaper.
// The text helpers draw with their box's top-left corner at `at` and return
// the height they take; with a null painter they only measure.
namespace WBStyle {

QFont rounded(double pixelSize, QFont::Weight weight);
QColor faded(QColor colour, double opacity);

double sectionLabel(QPainter* painter, const QPointF& at, const QString& text, const Palette& palette);
// One line, cut with an ellipsis beyond width.
double headline(QPainter* painter, const QPointF& at, const QString& text, const Palette& palette, double width);
// Up to `lines` lines wrapped within width, the last cut with an ellipsis.
double detail(
    QPainter* painter, const QPointF& at, const QString& text, const Palette& palette, double width, int lines);
// A full track and, above 0.002, an arc from twelve o'clock clockwise whose
// colour deepens towards its head.
void ring(QPainter& painter, const QRectF& box, double progress, const Palette& palette, double lineWidth);

// Draws text of font and colour at the top-left point; returns its height.
double text(QPainter* painter, const QPointF& at, const QString& text, const QFont& font, const QColor& colour);

} // namespace WBStyle
