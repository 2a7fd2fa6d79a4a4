/*
 * Paints one centred word on a capsule whose ends are half circles, as the corner radius is half
 * the height.
 */
#include "Features/CustomWallpapers/MoodTag.h"

#include "Surface/Settings/SettingsStyle.h"

#include <QFontMetricsF>
#include <QPainter>

MoodTag::MoodTag(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
{
    setFont(SettingsStyle::font(9.5, QFont::DemiBold));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MoodTag::setText(const QString& text)
{
    m_text = text;
    // The word decides the width, so layouts have to ask for the size again.
    updateGeometry();
    update();
}

QSize MoodTag::sizeHint() const
{
    const QFontMetricsF metrics(font());
    // The extra 14 leaves 7 on either side of the centred word; a word 30 wide gives 44.
    return QSizeF(metrics.horizontalAdvance(m_text) + 14, metrics.height() + 5).toSize();
}

void MoodTag::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(SettingsStyle::primary(palette(), 0.07));
    painter.drawRoundedRect(rect(), height() / 2.0, height() / 2.0);
    painter.setPen(SettingsStyle::secondary(palette()));
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
