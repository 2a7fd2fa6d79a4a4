/*
 * Draws a title centred on a capsule whose width follows the text. Measuring and painting both use
 * titleFont, so the two have to stay on the same font for the title to fit.
 */
#include "Features/Media/NotchPillButton.h"

#include "Features/Media/MediaUI.h"
#include "Render/Fonts.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kSideInset = 11;

} // namespace

NotchPillButton::NotchPillButton(const QString& title, const Palette& palette, QWidget* parent)
    : NotchButton(parent)
    , m_palette(palette)
{
    // The text is set first because sizeHint measures it; the other way round the pill would be
    // sized for an empty title.
    setText(title);
    resize(sizeHint());
}

QFont NotchPillButton::titleFont()
{
    // Digits of equal width keep the pill from changing size when one digit replaces another.
    return Fonts::withMonospacedDigits(Fonts::font(12.5, QFont::DemiBold, Fonts::Design::rounded));
}

QSize NotchPillButton::sizeHint() const
{
    const QFontMetricsF metrics(titleFont());
    // A title 30.2 wide gives 22 + 30.2 = 52.2, rounded up to 53.
    return QSize(int(std::ceil(2 * kSideInset + metrics.horizontalAdvance(text()))), kHeight);
}

void NotchPillButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    const QRectF bounds(rect());
    // A disabled pill (the timers at their limit) stays visible but dim.
    if (!isEnabled())
        painter.setOpacity(0.4);
    applyPress(painter);
    QPainterPath capsule;
    capsule.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(capsule, MediaUI::faded(Qt::white, isHovering() ? 0.16 : 0.085));
    painter.setFont(titleFont());
    painter.setPen(MediaUI::faded(m_palette.text, 0.9));
    painter.drawText(bounds, Qt::AlignCenter | Qt::TextSingleLine, text());
}
