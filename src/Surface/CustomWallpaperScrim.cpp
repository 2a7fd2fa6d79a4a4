/*
 * Paints a horizontal black fade over its whole area while letting mouse events through.
 */
#include "Surface/CustomWallpaperScrim.h"

#include <QLinearGradient>
#include <QPainter>

CustomWallpaperScrim::CustomWallpaperScrim(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void CustomWallpaperScrim::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const double middle = height() / 2.0;
    // At a width of 1000 the fade ends at x = 550; the gradient's default padding keeps the rest
    // at the clear end colour.
    QLinearGradient gradient(QPointF(0, middle), QPointF(width() * 0.55, middle));
    gradient.setColorAt(0, QColor::fromRgbF(0, 0, 0, 0.38f));
    gradient.setColorAt(1, QColor::fromRgbF(0, 0, 0, 0));
    painter.fillRect(rect(), gradient);
}
