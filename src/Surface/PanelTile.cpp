/*
 * Lays one optional content widget into a padded column and paints the rounded wash and edge
 * behind it.
 */
#include "Surface/PanelTile.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

PanelTile::PanelTile(QWidget* content, QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 16);
    layout->setSpacing(0);
    if (content)
        layout->addWidget(content, 0, Qt::AlignTop | Qt::AlignLeft);
}

void PanelTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is 0.5 wide and centred on the path, so an inset of half that keeps the edge inside
    // the widget: at a width of 100 the outline runs from 0.25 to 99.75.
    const QRectF outline = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    QPainterPath path;
    path.addRoundedRect(outline, 20, 20);
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.045f));
    QPen edge(QColor::fromRgbF(1, 1, 1, 0.06f), 0.5);
    edge.setCapStyle(Qt::FlatCap);
    edge.setJoinStyle(Qt::MiterJoin);
    painter.setPen(edge);
    painter.drawPath(path);
}
