/*
 * Breaks a text into lines once, in the constructor, and keeps the lines with their total height,
 * so paint() only steps down the stored lines. A change of text, font or width therefore needs a
 * new object.
 */
#include "Features/Everyday/EverydayParagraph.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>

EverydayParagraph::EverydayParagraph(
    const QString& text, const QFont& font, const QColor& colour, double width, double lineSpacing)
    : m_font(font)
    , m_colour(colour)
    , m_lineSpacing(lineSpacing)
{
    const QFontMetricsF metrics(font);
    m_lineHeight = metrics.ascent() + metrics.descent();
    m_ascent = metrics.ascent();
    // Hard line breaks first, then wrapping within each paragraph.
    const QStringList paragraphs = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).split(u'\n');
    for (const QString& paragraph : paragraphs) {
        // A blank line is kept as an empty entry so that it takes up height; empty text likewise
        // gives one blank line.
        if (paragraph.isEmpty()) {
            m_lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The floor of 1 keeps a zero or negative width from reaching the layout.
            line.setLineWidth(std::max(1.0, width));
            m_lines.append(paragraph.mid(line.textStart(), line.textLength()));
        }
        layout.endLayout();
    }
    const qsizetype count = m_lines.size();
    // Spacing goes between lines only: three lines of height 14 with spacing 2 give 3 * 14 + 2 * 2
    // = 46.
    m_height = count == 0 ? 0 : double(count) * m_lineHeight + double(count - 1) * m_lineSpacing;
}

void EverydayParagraph::paint(QPainter& painter, const QPointF& topLeft) const
{
    if (m_colour.alpha() == 0)
        return;
    painter.setFont(m_font);
    painter.setPen(m_colour);
    double y = topLeft.y();
    for (const QString& line : m_lines) {
        // drawText() takes the baseline, hence the ascent added to the line's top.
        if (!line.isEmpty())
            painter.drawText(QPointF(topLeft.x(), y + m_ascent), line);
        y += m_lineHeight + m_lineSpacing;
    }
}
