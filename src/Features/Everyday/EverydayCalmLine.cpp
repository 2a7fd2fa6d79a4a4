/*
 * Measures and draws a symbol followed by one line of text. size() and paint() build the text with
 * the same font and offset, so the width reported is the width drawn.
 */
#include "Features/Everyday/EverydayCalmLine.h"

#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Render/Icons.h"

#include <QPainter>

namespace {
constexpr double kCalmSymbolSize = 16; // a 15-point light symbol
}

EverydayCalmLine::EverydayCalmLine(const QString& icon, const QString& text, const Palette& palette)
    : m_icon(icon)
    , m_text(text)
    , m_palette(palette)
{
}

QSizeF EverydayCalmLine::size(double maxWidth) const
{
    const EverydayText line(m_text, EverydayStyle::font(17, QFont::Light), Qt::black);
    // A sentence 100 wide needs 22 + 10 + 100 = 132; with a maxWidth of 120 the result is 120 and
    // paint() shortens the text.
    return QSizeF(std::min(maxWidth, kSymbolBox + kGap + line.width()), kHeight);
}

void EverydayCalmLine::paint(QPainter& painter, const QPointF& topLeft, double maxWidth) const
{
    const double middle = topLeft.y() + kHeight / 2;
    Icons::paint(painter, QRectF(topLeft.x(), middle - kCalmSymbolSize / 2, kSymbolBox, kCalmSymbolSize), m_icon,
        m_palette.accentText(0.9, true));
    const EverydayText line(m_text, EverydayStyle::font(17, QFont::Light), EverydayStyle::faded(m_palette.text, 0.85));
    const double left = kSymbolBox + kGap;
    // A maxWidth below 32 would leave a negative width for the text.
    const EverydayText shown = line.elided(std::max(0.0, maxWidth - left));
    shown.paint(painter, QPointF(topLeft.x() + left, middle - shown.height() / 2));
}
