/*
 * Draws and measures a capsule button with a label and optional symbol, or a round one with a
 * symbol alone. sizeHint() and paintEvent() lay out from the same paddings and label font, so a
 * change to one has to be made in the other or the content no longer fits.
 */
#include "Features/Everyday/EverydayButton.h"

#include "Features/Everyday/EverydayStyle.h"
#include "Features/Everyday/EverydayText.h"
#include "Render/Icons.h"

#include <QPainter>
#include <cmath>

namespace {
constexpr double kPadH = 10;
constexpr double kPadV = 5;
constexpr double kSymbolGap = 5;

QFont labelFont()
{
    return EverydayStyle::font(12, QFont::Medium);
}
} // namespace

EverydayButton::EverydayButton(
    Shape shape, const QString& symbol, const QString& label, const Palette& palette, QWidget* parent)
    : QAbstractButton(parent)
    , m_shape(shape)
    , m_symbol(symbol)
    , m_palette(palette)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TranslucentBackground);
    if (!label.isEmpty())
        setAccessibleName(label);
}

void EverydayButton::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

QSize EverydayButton::sizeHint() const
{
    if (m_shape == Shape::circle)
        return QSize(kCircleSide, kCircleSide);
    const EverydayText label(text(), labelFont(), Qt::black);
    // A label 70.4 wide and 15 high with a symbol gives 70.4 + 20 + 17 = 107.4, rounded up to 108
    // by 25.
    double width = label.width() + 2 * kPadH;
    if (!m_symbol.isEmpty())
        width += 12 + kSymbolGap;
    return QSize(int(std::ceil(width)), int(std::ceil(label.height() + 2 * kPadV)));
}

// Tests the path that paintEvent() fills, so the two must change together.
bool EverydayButton::hitButton(const QPoint& position) const
{
    if (m_shape == Shape::circle)
        return QPainterPath(EverydayStyle::capsule(QRectF(rect()))).contains(position);
    return EverydayStyle::capsule(QRectF(rect())).contains(position);
}

void EverydayButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(rect());
    if (m_shape == Shape::circle) {
        painter.fillPath(EverydayStyle::capsule(box), QColor(255, 255, 255, 191));
        const double side = 12;
        Icons::paint(painter, QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side), m_symbol,
            QColor(0, 0, 0, 179));
        return;
    }
    painter.fillPath(EverydayStyle::capsule(box), EverydayStyle::faded(m_palette.text, isDown() ? 0.18 : 0.1));
    const QColor ink = EverydayStyle::faded(m_palette.text, 0.85);
    const EverydayText label(text(), labelFont(), ink);
    // With a symbol, x runs from 10 to the symbol's end at 22, then the label starts at 27, which
    // matches the width counted in sizeHint().
    double x = kPadH;
    if (!m_symbol.isEmpty()) {
        Icons::paint(painter, QRectF(x, box.center().y() - 6, 12, 12), m_symbol, ink);
        x += 12 + kSymbolGap;
    }
    label.paint(painter, QPointF(x, box.center().y() - label.height() / 2));
}
