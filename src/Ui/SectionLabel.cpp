/*
 * Draws a single line of upper-cased, letter-spaced text and sizes itself to fit it.
 */
#include "Ui/SectionLabel.h"

#include "Render/Fonts.h"

#include <QFontMetrics>
#include <QPainter>

namespace {
constexpr double kTracking = 1.5;
}

SectionLabel::SectionLabel(const QString& title, const Palette& palette, QWidget* parent)
    : WidgetView(parent)
    , m_text(title.toUpper())
    , m_palette(palette)
{
}

QFont SectionLabel::labelFont()
{
    QFont font = Fonts::font(11, QFont::DemiBold, Fonts::Design::rounded);
    // The spacing is part of the font, so sizeHint() and paintEvent() both include it; measuring
    // with another font would give a width that does not match the drawn text.
    font.setLetterSpacing(QFont::AbsoluteSpacing, kTracking);
    return font;
}

QSize SectionLabel::sizeHint() const
{
    const QFontMetrics metrics(labelFont());
    return QSize(metrics.horizontalAdvance(m_text), metrics.height());
}

void SectionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(labelFont());
    painter.setPen(m_palette.textAt(0.45));
    painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, m_text);
}
