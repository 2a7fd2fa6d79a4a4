/*
 * Measures, paints and hit-tests a capsule button from its title and symbol. sizeHint() sets the
 * width from the content plus an inset on both sides, and paintEvent() takes that inset off again
 * to centre the content. The two must therefore use the same insets, icon size and font.
 */
#include "Features/Wellbeing/WBPillButton.h"

#include "Features/Wellbeing/WBStyle.h"
#include "Render/Fonts.h"
#include "Render/Icons.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kPillHeight = 26;
constexpr double kPillIcon = 11;
constexpr double kPillSpacing = 5;

QFont pillTitleFont()
{
    return WBStyle::rounded(12, QFont::Medium);
}

} // namespace

WBPillButton::WBPillButton(
    const QString& title, const QString& symbol, const Palette& palette, bool prominent, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_palette(palette)
    , m_prominent(prominent)
{
    setText(title);
    // Has Qt repaint on entering and leaving, which the hover fill in paintEvent() depends on.
    setAttribute(Qt::WA_Hover);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize WBPillButton::sizeHint() const
{
    const double inset = text().isEmpty() ? 9 : 11;
    double width = 0;
    if (!m_symbol.isEmpty())
        width += kPillIcon;
    // The spacing is added only when a symbol comes before the title.
    if (!text().isEmpty())
        width += (width > 0 ? kPillSpacing : 0) + QFontMetricsF(pillTitleFont()).horizontalAdvance(text());
    return QSize(int(std::ceil(width + 2 * inset)), int(kPillHeight));
}

bool WBPillButton::hitButton(const QPoint& pos) const
{
    // Points in the corners outside the rounded ends do not count as hits.
    QPainterPath capsule;
    capsule.addRoundedRect(QRectF(rect()), kPillHeight / 2, kPillHeight / 2);
    return capsule.contains(QPointF(pos));
}

void WBPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool hovered = underMouse();
    const QColor fill = m_prominent ? WBStyle::faded(m_palette.accent, hovered ? 1.0 : 0.9)
                                    : WBStyle::faded(m_palette.text, hovered ? 0.16 : 0.09);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    const QColor content = m_prominent ? QColor::fromRgbF(0, 0, 0, 0.85f) : WBStyle::faded(m_palette.text, 0.9);
    const QSize hint = sizeHint();
    // A button with only a symbol hints 11 + 2 * 9 = 29, so at that width the icon starts at x =
    // 9.
    double x = (width() - (hint.width() - 2 * (text().isEmpty() ? 9 : 11))) / 2.0;
    if (!m_symbol.isEmpty()) {
        Icons::paint(painter, QRectF(x, (height() - kPillIcon) / 2, kPillIcon, kPillIcon), m_symbol, content);
        x += kPillIcon + kPillSpacing;
    }
    if (!text().isEmpty()) {
        const QFont font = pillTitleFont();
        const QFontMetricsF metrics(font);
        painter.setFont(font);
        painter.setPen(content);
        painter.drawText(QPointF(x, (height() - metrics.height()) / 2 + metrics.ascent()), text());
    }
}
