/*
 * Paints a rounded gradient square with a centred white symbol. The drawing sits in a static
 * function that takes all it needs as arguments, so the widget's own paintEvent() and views
 * without a widget share it. The widget only keeps the symbol, colour and fixed size to pass on.
 */
#include "Surface/Settings/IconTile.h"

#include "Render/Icons.h"

#include <QLinearGradient>
#include <QPainter>

namespace {

// Blends each channel linearly, with t from 0 to 1: 0.2 mixed with white at 0.12 gives 0.2 + 0.8 *
// 0.12 = 0.296. Alpha is not carried over.
QColor mixed(const QColor& from, const QColor& to, double t)
{
    const QColor a = from.toRgb();
    const QColor b = to.toRgb();
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
        float(a.greenF() + (b.greenF() - a.greenF()) * t), float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

} // namespace

IconTile::IconTile(const QString& symbol, const QColor& color, int size, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_color(color)
    , m_size(size)
{
    setFixedSize(size, size);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void IconTile::setSymbol(const QString& symbol, const QColor& color)
{
    m_symbol = symbol;
    m_color = color;
    update();
}

void IconTile::paint(QPainter& painter, const QRectF& rect, const QString& symbol, const QColor& color)
{
    const double size = rect.width();
    const double radius = size * 0.26;
    // The painter may belong to a caller, so its state is restored at the end.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(rect.topLeft(), rect.bottomLeft());
    fill.setColorAt(0, mixed(color, Qt::white, 0.12));
    fill.setColorAt(1, color.toRgb());
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawRoundedRect(rect, radius, radius);

    const double glyph = size * 0.5;
    const QRectF glyphRect(rect.center().x() - glyph / 2, rect.center().y() - glyph / 2, glyph, glyph);
    Icons::paint(painter, glyphRect, symbol, Qt::white);

    QColor edge(Qt::white);
    edge.setAlphaF(0.12f);
    painter.setPen(QPen(edge, 0.5));
    painter.setBrush(Qt::NoBrush);
    // The quarter-pixel inset keeps the half-pixel edge line within the tile.
    painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), radius, radius);
    painter.restore();
}

void IconTile::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(0, 0, m_size, m_size), m_symbol, m_color);
}
