/*
 * Draws a flat text button with an optional symbol before the label, in the accent colour. The
 * constructor fixes the widget to its size hint, and sizeHint() and paintEvent() share the same
 * symbol size and gap, so a change to one needs the same change in the other.
 */
#include "Features/Integrations/LinkButton.h"

#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

constexpr double kLinkIconGap = 5;

} // namespace

LinkButton::LinkButton(const QString& symbol, const QString& text, double size, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_size(size)
{
    setText(text);
    setAccessibleName(text);
    setFont(SettingsStyle::font(size, QFont::Medium));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

QSize LinkButton::sizeHint() const
{
    const QFontMetricsF metrics(font());
    double width = metrics.horizontalAdvance(text());
    if (!m_symbol.isEmpty())
        width += m_size + kLinkIconGap;
    // Rounded up so the label is not cut. A label of 40.3 with a symbol of 12 gives 57.3, then 58
    // + 2 = 60; the extra 2 leave a pixel on either side.
    return QSize(int(std::ceil(width)) + 2, int(std::ceil(std::max(metrics.height(), m_size))) + 4);
}

void LinkButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Looked up at each paint, so a changed palette shows on the next one.
    QColor colour = SettingsStyle::accent(palette());
    if (isDown())
        colour.setAlphaF(colour.alphaF() * 0.6f);
    double x = 1;
    if (!m_symbol.isEmpty()) {
        Icons::paint(painter, QRectF(x, (height() - m_size) / 2, m_size, m_size), m_symbol, colour);
        x += m_size + kLinkIconGap;
    }
    painter.setFont(font());
    painter.setPen(colour);
    painter.drawText(QRectF(x, 0, width() - x, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.5), 1));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inwards, the one-pixel outline lies wholly inside the widget instead of
        // being clipped at its edge.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    }
}
