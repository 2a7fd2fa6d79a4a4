#include "Features/Everyday/EverydayText.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

EverydayText::EverydayText(const QString& text, const QFont& font, const QColor& colour, double tracking)
    : m_text(text)
    , m_font(font)
    , m_colour(colour)
{
    if (tracking != 0)
        m_font.setLetterSpacing(QFont::AbsoluteSpacing, tracking);
    const QFontMetricsF metrics(m_font);
    m_width = text.isEmpty() ? 0 : metrics.horizontalAdvance(text);
    m_ascent = metrics.ascent();
    m_descent = metrics.descent();
}

EverydayText EverydayText::elided(double width) const
{
    if (m_width <= width)
        return *this;
    EverydayText copy = *this;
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
    if (!m_text.isEmpty())
        outline.addText(QPointF(topLeft.x(), topLeft.y() + m_ascent), m_font, m_text);
    return outline;
}
