#pragma once

#include "Ui/Palette.h"

#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;

// What the connected widgets (stocks, sports) draw with: the upper-case
// section label above a card, and the card itself, a rounded rectangle in
// the palette's card fill with a faint inner edge.
class ConnectedCard
{
public:
    static constexpr double kCornerRadius = 14;

    static void paint(QPainter& painter, const QRectF& rect, const Palette& palette);

    static QFont labelFont();
    static double labelHeight();
    // Draws the text upper-cased at 45 % of the text colour, on one line.
    static void paintLabel(QPainter& painter, const QRectF& rect, const QString& text, const Palette& palette);
};
