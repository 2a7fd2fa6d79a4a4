#pragma once

#include <QColor>
#include <QFont>
#include <QPainterPath>
#include <QRectF>

// The small shared vocabulary of the everyday widgets' drawing: the rounded
// type, colours at an opacity, capsules and rounded rectangles.
namespace EverydayStyle {

// The widgets' column width, the same on the desktop and in the notch.
constexpr int kColumnWidth = 372;

// The rounded design at a size and weight.
QFont font(double pixelSize, QFont::Weight weight);
// The standard design.
QFont plainFont(double pixelSize, QFont::Weight weight);

QColor faded(QColor colour, double opacity);
// p moved the fraction t towards c, channel by channel, opaque.
QColor mix(const QColor& p, const QColor& c, double t);
// "#RRGGBB" (a leading # optional, spaces trimmed), or nothing.
std::optional<QColor> colourFromHex(const QString& text);

QPainterPath capsule(const QRectF& rect);
QPainterPath roundedRect(const QRectF& rect, double radius);

} // namespace EverydayStyle
