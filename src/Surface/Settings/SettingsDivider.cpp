/*
 * Paints the hairline by hand as a filled strip from the inset to the right edge, inside a widget
 * one pixel high.
 */
#include "Surface/Settings/SettingsDivider.h"

#include "Surface/Settings/SettingsStyle.h"

#include <QPainter>

SettingsDivider::SettingsDivider(int inset, QWidget* parent)
    : QWidget(parent)
    , m_inset(inset)
{
    setFixedHeight(1);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Clicks on the line reach the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SettingsDivider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(QRectF(m_inset, 0, width() - m_inset, 0.5), SettingsStyle::primary(palette(), 0.07));
}
