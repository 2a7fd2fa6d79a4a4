/*
 * Paints the card background and the section label of the connected widgets. Both paint methods
 * save and restore the painter, so the caller's pen, brush, font and hints survive.
 */
#include "Features/Connected/ConnectedCard.h"

#include "Ui/ColorHelpers.h"
#include "Ui/SectionLabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

void ConnectedCard::paint(QPainter& painter, const QRectF& rect, const Palette& palette)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, kCornerRadius, kCornerRadius);
    painter.fillPath(path, palette.cardFill);
    // The edge lies inside the shape: inset by half its width.
    QPen edge(ColorHelpers::faded(palette.text, 0.06), 0.5);
    painter.setPen(edge);
    painter.setBrush(Qt::NoBrush);
    // Half of the 0.5 pen is 0.25, so the radius drops from 14 to 13.75 and the edge's corners
    // stay concentric with the fill's.
    painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), kCornerRadius - 0.25, kCornerRadius - 0.25);
    painter.restore();
}

QFont ConnectedCard::labelFont()
{
    return SectionLabel::labelFont();
}

double ConnectedCard::labelHeight()
{
    return QFontMetricsF(labelFont()).height();
}

void ConnectedCard::paintLabel(QPainter& painter, const QRectF& rect, const QString& text, const Palette& palette)
{
    painter.save();
    painter.setFont(labelFont());
    painter.setPen(palette.textAt(0.45));
    // Upper-cased before eliding, because capitals are usually wider: measuring the original text
    // could let the drawn one overrun the rectangle.
    const QString upper = text.toUpper();
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
        QFontMetricsF(labelFont()).elidedText(upper, Qt::ElideRight, rect.width()));
    painter.restore();
}
