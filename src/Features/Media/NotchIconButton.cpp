/*
 * Draws a disc with a centred icon, taking its hover and press behaviour from NotchButton. The
 * symbol can be swapped later, with tooltip and accessible name changed alongside it.
 */
#include "Features/Media/NotchIconButton.h"

#include "Features/Media/MediaUI.h"
#include "Render/Icons.h"

#include <QPainter>
#include <cmath>

NotchIconButton::NotchIconButton(const QString& symbol, double size, double iconSize, bool prominent,
    const Palette& palette, const QString& help, QWidget* parent)
    : NotchButton(parent)
    , m_symbol(symbol)
    , m_size(size)
    , m_iconSize(iconSize)
    , m_prominent(prominent)
    , m_palette(palette)
{
    setToolTip(help);
    setAccessibleName(help);
    resize(sizeHint());
}

void NotchIconButton::setSymbol(const QString& symbol, const QString& help)
{
    // The tooltip stores the current help text, so comparing against it detects a change without
    // another field. Callers can repeat the same values without causing a repaint.
    if (symbol == m_symbol && help == toolTip())
        return;
    m_symbol = symbol;
    setToolTip(help);
    setAccessibleName(help);
    update();
}

QSize NotchIconButton::sizeHint() const
{
    // Rounded up so a fractional size isn't cut short: 27.5 gives a side of 28.
    const int side = int(std::ceil(m_size));
    return QSize(side, side);
}

void NotchIconButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(rect());
    // Has to precede the drawing, as it changes the painter's transform and opacity for what
    // follows.
    applyPress(painter);
    const double disc = m_prominent ? (isHovering() ? 1.0 : 0.92) : (isHovering() ? 0.16 : 0.09);
    painter.setPen(Qt::NoPen);
    painter.setBrush(MediaUI::faded(Qt::white, disc));
    painter.drawEllipse(bounds);
    const QColor icon = m_prominent ? MediaUI::faded(Qt::black, 0.85) : MediaUI::faded(m_palette.text, 0.9);
    const QRectF symbol(
        bounds.center().x() - m_iconSize / 2, bounds.center().y() - m_iconSize / 2, m_iconSize, m_iconSize);
    Icons::paint(painter, symbol, m_symbol, icon);
}
