/*
 * Draws a capsule button by hand, with its on state in m_on rather than in Qt's checked state, so
 * a click leaves it as it is until setOn is called, and the font weight set there is what sizeHint
 * measures and paintEvent draws with.
 */
#include "Features/CustomWallpapers/FilterChip.h"

#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>

FilterChip::FilterChip(const QString& title, const QString& icon, QWidget* parent)
    : QAbstractButton(parent)
    , m_icon(icon)
{
    setText(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Goes through setOn so that the chip has its font before a layout first asks for the size.
    setOn(false);
}

void FilterChip::setOn(bool on)
{
    m_on = on;
    setFont(SettingsStyle::font(11, on ? QFont::DemiBold : QFont::Medium));
    updateGeometry();
    update();
}

QSize FilterChip::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // Padding, symbol, gap, text, padding: a title 40 wide gives 72.
    return QSizeF(9 + 10 + 4 + metrics.horizontalAdvance(text()) + 9, metrics.height() + 8).toSize();
}

void FilterChip::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_on) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SettingsStyle::primary(palette(), 0.12));
        painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    }
    const QColor colour = m_on ? SettingsStyle::primary(palette()) : SettingsStyle::secondary(palette());
    const QRectF symbol(9, (height() - 10) / 2.0, 10, 10);
    Icons::paint(painter, symbol, m_icon, colour);
    painter.setPen(colour);
    painter.drawText(QRectF(symbol.right() + 4, 0, width() - symbol.right() - 4, height()),
        Qt::AlignVCenter | Qt::AlignLeft, text());
}
