/*
 * Measures one line of text when it is built and later draws it, or returns its outlines, from
 * those stored measures. Proportional text is handled as one string, while tabular text is placed
 * character by character, with painting and outlines sharing the same positions so that they
 * agree. Shortening a line makes a new object and leaves the measured one as it was.
 */
#include "Features/Everyday/EverydayText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

EverydayText::EverydayText(const QString& text, const QFont& font, const QColor& colour, double tracking, Digits digits)
    : m_text(text)
    , m_font(font)
    , m_colour(colour)
    , m_digits(digits)
{
    // Must come before the metrics are taken, or the widths would leave the tracking out.
    if (tracking != 0)
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    const QFontMetricsF metrics(m_font);
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
    if (m_digits == Digits::tabular) {
        // The widest digit sets the cell, so no digit can overflow it.
        for (char d = '0'; d <= '9'; ++d)
            m_cell = std::max(m_cell, metrics.horizontalAdvance(QLatin1Char(d)));
        double width = 0;
        for (const QChar c : text)
            width += isDigit(c) ? m_cell : metrics.horizontalAdvance(c);
        m_width = width;
    } else {
        m_width = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    }
}

QList<double> EverydayText::characterPositions() const
{
    const QFontMetricsF metrics(m_font);
    QList<double> xs;
    double x = 0;
    for (const QChar c : m_text) {
        const double advance = metrics.horizontalAdvance(c);
        const bool cell = m_digits == Digits::tabular && isDigit(c);
        // Centres a digit in its cell: with a cell of 10 and a digit 6 wide at x = 20, it is drawn
        // at 22 and the next character starts at 30.
        xs.append(cell ? x + (m_cell - advance) / 2 : x);
        x += cell ? m_cell : advance;
    }
    return xs;
}

EverydayText EverydayText::elided(double width) const
{
    if (m_width <= width)
        return *this;
    EverydayText copy = *this;
    // The cut line is measured and drawn as one proportional string, so its digits leave their
    // cells.
    copy.m_digits = Digits::proportional;
    const QFontMetricsF metrics(m_font);
    copy.m_text = metrics.elidedText(m_text, Qt::ElideRight, std::max(0.0, width));
    copy.m_width = copy.m_text.isEmpty() ? 0 : metrics.horizontalAdvance(copy.m_text);
    return copy;
}

void EverydayText::paint(QPainter& painter, const QPointF& topLeft) const
{
    if (m_text.isEmpty() || m_colour.alpha() == 0)
        return;
    painter.setFont(m_font);
    painter.setPen(m_colour);
    if (m_digits == Digits::tabular) {
        // drawText() places the baseline, hence the ascent added to the box's top.
        const QList<double> xs = positions();
        for (qsizetype i = 0; i < m_text.size(); ++i)
            painter.drawText(QPointF(topLeft.x() + xs.at(i), topLeft.y() + m_ascent), QString(m_text.at(i)));
        return;
    }
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + m_ascent), m_text);
}

void EverydayText::paint(QPainter& painter, const QPointF& topLeft, const QBrush& brush) const
{
    if (m_text.isEmpty())
        return;
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(brush);
    painter.drawPath(path(topLeft));
    painter.restore();
}

QPainterPath EverydayText::path(const QPointF& topLeft) const
{
    QPainterPath outline;
    if (m_text.isEmpty())
        return outline;
    if (m_digits == Digits::tabular) {
        const QList<double> xs = positions();
        for (qsizetype i = 0; i < m_text.size(); ++i)
            outline.addText(QPointF(topLeft.x() + xs.at(i), topLeft.y() + m_ascent), m_font, QString(m_text.at(i)));
        return outline;
    }
    outline.addText(QPointF(topLeft.x(), topLeft.y() + m_ascent), m_font, m_text);
    return outline;
}
