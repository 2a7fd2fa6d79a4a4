/*
 * Draws one selectable tile by hand: a tinted frame, a swatch painted by a function the owner
 * supplies, the title and a check mark. A click does not change the selection here; the owner
 * calls setSelected, which also changes the title's weight. The swatch function runs at each
 * paint, so setSwatch just swaps it and asks for a repaint.
 */
#include "Features/CustomWallpapers/ModeTile.h"

#include "Render/Icons.h"
#include "Surface/Settings/SettingsStyle.h"

#include <QPainter>

ModeTile::ModeTile(const QString& title, Swatch swatch, QWidget* parent)
    : QAbstractButton(parent)
    , m_swatch(std::move(swatch))
{
    setText(title);
    setAccessibleName(title);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setSelected(false);
}

void ModeTile::setSelected(bool selected)
{
    m_selected = selected;
    setFont(SettingsStyle::font(12, selected ? QFont::DemiBold : QFont::Medium));
    update();
}

void ModeTile::setSwatch(Swatch swatch)
{
    m_swatch = std::move(swatch);
    update();
}

QSize ModeTile::sizeHint() const
{
    return QSize(10 + 22 + 8 + fontMetrics().horizontalAdvance(text()) + 8 + 12 + 10, 22 + 18);
}

void ModeTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in, so the outline one pixel wide is not cut off at the widget's edge.
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setBrush(m_selected ? SettingsStyle::accent(palette(), 0.12) : SettingsStyle::primary(palette(), 0.04));
    painter.setPen(m_selected ? QPen(SettingsStyle::accent(palette(), 0.6), 1) : QPen(Qt::NoPen));
    painter.drawRoundedRect(frame, 9, 9);
    const QRectF swatch(10, (height() - 22) / 2.0, 22, 22);
    // The swatch may be empty, and calling an empty std::function throws.
    if (m_swatch)
        m_swatch(painter, swatch, palette());
    painter.setPen(SettingsStyle::primary(palette()));
    // The 30 kept free on the right is 8 + 12 + 10, the check mark's room, held back even when
    // unselected.
    painter.drawText(QRectF(swatch.right() + 8, 0, width() - swatch.right() - 8 - 30, height()),
        Qt::AlignVCenter | Qt::AlignLeft, text());
    if (m_selected)
        Icons::paint(painter, QRectF(width() - 10 - 12, (height() - 12) / 2.0, 12, 12),
            QStringLiteral("checkmark.circle.fill"), SettingsStyle::accent(palette()));
}
