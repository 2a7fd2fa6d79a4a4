/*
 * Draws and measures the text and ring pieces of the wellbeing widgets, holding no state between
 * calls. The text helpers pick a font and a colour, trim the string to the width where one is
 * given, and pass it to `text`, which paints and returns the height. Because a null painter skips
 * just the painting, a caller can add up a block's height first and then draw it with the same
 * calls and get the same numbers.
 */
#include "Features/Wellbeing/WBStyle.h"

#include "Render/Fonts.h"
#include "Ui/ColorHelpers.h"

#include <QConicalGradient>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>

QFont WBStyle::rounded(double pixelSize, QFont::Weight weight)
{
    return Fonts::font(pixelSize, weight, Fonts::Design::rounded);
}

QColor WBStyle::faded(QColor colour, double opacity)
{
    return ColorHelpers::faded(colour, opacity);
}

// Qt places a string by its baseline, so the ascent is added to turn the top edge into one: with y
// 10 and an ascent of 12 the baseline lies at 22. The height comes from the font alone, so an
// empty string takes as much room as a full one.
double WBStyle::text(QPainter* painter, const QPointF& at, const QString& text, const QFont& font, const QColor& colour)
{
    const QFontMetricsF metrics(font);
    if (painter) {
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawText(QPointF(at.x(), at.y() + metrics.ascent()), text);
    }
    return metrics.height();
}

double WBStyle::sectionLabel(QPainter* painter, const QPointF& at, const QString& label, const Palette& palette)
{
    QFont font = rounded(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    return text(painter, at, label.toUpper(), font, palette.textAt(0.45));
}

double WBStyle::headline(
    QPainter* painter, const QPointF& at, const QString& line, const Palette& palette, double width)
{
    const QFont font = Fonts::withMonospacedDigits(rounded(17, QFont::Light));
    const QString shown = QFontMetricsF(font).elidedText(line, Qt::ElideRight, width);
    return text(painter, at, shown, font, faded(palette.text, 0.88));
}

double WBStyle::detail(
    QPainter* painter, const QPointF& at, const QString& line, const Palette& palette, double width, int lines)
{
    const QFont font = Fonts::withMonospacedDigits(rounded(13, QFont::Light));
    const QFontMetricsF metrics(font);
    QTextLayout layout(line, font);
    QStringList shown;
    layout.beginLayout();
    // At least one pass is made, so a count of zero or less behaves like one line.
    for (int i = 0; i < std::max(lines, 1); ++i) {
        QTextLine textLine = layout.createLine();
        if (!textLine.isValid())
            break;
        // The width has to be set before the line's start and length are read, since it decides
        // where the line breaks.
        textLine.setLineWidth(width);
        const bool last = i == std::max(lines, 1) - 1;
        // The last permitted line takes all the remaining text rather than its wrapped part. Only
        // then is there too much for the width, which makes `elidedText` put the ellipsis in.
        const QString part
            = last ? line.mid(textLine.textStart()) : line.mid(textLine.textStart(), textLine.textLength());
        shown.append(last ? metrics.elidedText(part.trimmed(), Qt::ElideRight, width) : part.trimmed());
    }
    layout.endLayout();
    double y = 0;
    for (const QString& part : shown)
        y += text(painter, QPointF(at.x(), at.y() + y), part, font, palette.textAt(0.55));
    return std::max(y, metrics.height());
}

void WBStyle::ring(QPainter& painter, const QRectF& box, double progress, const Palette& palette, double lineWidth)
{
    // The pen straddles the circle's outline, so the diameter gives up one line width: a box of 40
    // with a line of 4 gives 36, and the stroke ends exactly at the box's edge.
    const double side = std::min(box.width(), box.height()) - lineWidth;
    const QRectF circle(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faded(palette.text, 0.09), lineWidth, Qt::SolidLine, Qt::FlatCap));
    painter.drawEllipse(circle);
    if (progress > 0.002) {
        const double shown = std::min(progress, 1.0);
        // The span feeds the gradient alone and is kept to 18 degrees or more. At a progress of
        // 0.25 it is 90, so `head` is 0.75 and the fade fills the last quarter of the gradient.
        const double span = progress < 1 ? std::max(360.0 * shown, 18.0) : 360.0;
        // Qt's conical gradient runs counter-clockwise from its start angle
        // (here twelve o'clock); the arc runs clockwise, so its tail sits at
        // the gradient's end and its head span degrees before.
        const double head = 1.0 - span / 360.0;
        QConicalGradient gradient(circle.center(), 90);
        gradient.setColorAt(0, palette.accent);
        gradient.setColorAt(head, palette.accent);
        gradient.setColorAt(1, faded(palette.accent, 0.55));
        painter.setPen(QPen(QBrush(gradient), lineWidth, Qt::SolidLine, Qt::RoundCap));
        // Qt counts arcs in sixteenths of a degree and a negative sweep runs clockwise: a progress
        // of 0.25 becomes -1440.
        painter.drawArc(circle, 90 * 16, -int(std::round(shown * 360 * 16)));
    }
    painter.restore();
}
