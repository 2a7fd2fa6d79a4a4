/*
 * Shows one line of text whose tail is cut only at paint time, to the width the widget then has;
 * the size hint reports the uncut text's width unless a fixed width replaces it.
 */
#include "Ui/IntegrationTextLine.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>

IntegrationTextLine::IntegrationTextLine(const QString& text, const QFont& font, const QColor& colour,
    std::optional<int> fixedWidth, Qt::Alignment alignment, QWidget* parent)
    : WidgetView(parent)
    , m_text(text)
    , m_font(font)
    , m_colour(colour)
    , m_fixedWidth(fixedWidth ? std::optional<int>(std::max(*fixedWidth, 0)) : std::nullopt)
    , m_alignment(alignment)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_fixedWidth)
        setFixedWidth(*m_fixedWidth);
}

QSize IntegrationTextLine::sizeHint() const
{
    const QFontMetrics metrics(m_font);
    // The fixed vertical size policy holds the widget to this height, one line of the font.
    return QSize(m_fixedWidth.value_or(metrics.horizontalAdvance(m_text)), metrics.height());
}

void IntegrationTextLine::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(m_font);
    painter.setPen(m_colour);
    // Elided afresh on each paint from the stored string, so text() still returns it whole.
    const QString shown = QFontMetrics(m_font).elidedText(m_text, Qt::ElideRight, width());
    painter.drawText(rect(), m_alignment | Qt::AlignVCenter | Qt::TextSingleLine, shown);
}
