/*
 * Paints a flat button as a circle or a capsule and works out its size from the same numbers. The
 * constructor stores the shape and label and takes its first size from sizeHint(). sizeHint() and
 * paintEvent() share the capsule constants and labelFont(), so a changed inset or font reaches
 * both the measured width and the painted positions. hitButton() and paintEvent() each build the
 * outline from rect(), so a new outline has to be made in both.
 */
#include "Features/Storage/StorageWidgetButton.h"

#include "Render/Fonts.h"
#include "Render/Icons.h"
#include "Ui/ColorHelpers.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr int kCapsuleSideInset = 10;
constexpr int kCapsuleTopInset = 5;
constexpr int kCapsuleGap = 5;
constexpr int kCapsuleSymbol = 12; // an 11.5-point symbol
constexpr int kEjectSymbol = 11; // a 10-point symbol

} // namespace

StorageWidgetButton::StorageWidgetButton(
    Shape shape, const QString& symbol, const QString& label, const Palette& palette, QWidget* parent)
    : QAbstractButton(parent)
    , m_shape(shape)
    , m_symbol(symbol)
    , m_palette(palette)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Comes after setText(), because sizeHint() measures text() for a capsule.
    resize(sizeHint());
}

QFont StorageWidgetButton::labelFont()
{
    return Fonts::font(11.5, QFont::Medium, Fonts::Design::rounded);
}

QSize StorageWidgetButton::sizeHint() const
{
    if (m_shape == Shape::circle)
        return QSize(kCircleSize, kCircleSize);
    const QFontMetrics metrics(labelFont());
    const int content = std::max(metrics.height(), kCapsuleSymbol);
    // A label 50 pixels wide gives 2 * 10 + 12 + 5 + 50 = 87. A circle has a fixed size, so its
    // label is neither measured nor painted.
    return QSize(2 * kCapsuleSideInset + kCapsuleSymbol + kCapsuleGap + metrics.horizontalAdvance(text()),
        2 * kCapsuleTopInset + content);
}

bool StorageWidgetButton::hitButton(const QPoint& position) const
{
    QPainterPath shape;
    if (m_shape == Shape::circle)
        shape.addEllipse(QRectF(rect()));
    else
        shape.addRoundedRect(QRectF(rect()), height() / 2.0, height() / 2.0);
    // A point in a corner of the bounding rectangle lies outside the path, so a press there does
    // not count.
    return shape.contains(QPointF(position));
}

void StorageWidgetButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    // A pressed button dims a little, the only feedback a plain button gives.
    painter.setOpacity(isDown() ? 0.6 : 1.0);
    const QRectF bounds(rect());
    QPainterPath background;
    if (m_shape == Shape::circle)
        background.addEllipse(bounds);
    else
        background.addRoundedRect(bounds, bounds.height() / 2, bounds.height() / 2);
    painter.fillPath(background, ColorHelpers::faded(m_palette.text, 0.08));

    if (m_shape == Shape::circle) {
        // Centres the symbol: in a 24-pixel circle it starts at (24 - 11) / 2 = 6.5 on both axes.
        const QRectF symbol(
            (bounds.width() - kEjectSymbol) / 2, (bounds.height() - kEjectSymbol) / 2, kEjectSymbol, kEjectSymbol);
        Icons::paint(painter, symbol, m_symbol, ColorHelpers::faded(m_palette.text, 0.8));
        return;
    }
    const QColor colour = ColorHelpers::faded(m_palette.text, 0.85);
    const QRectF symbol(kCapsuleSideInset, (bounds.height() - kCapsuleSymbol) / 2, kCapsuleSymbol, kCapsuleSymbol);
    Icons::paint(painter, symbol, m_symbol, colour);
    painter.setFont(labelFont());
    painter.setPen(colour);
    // The label starts at 10 + 12 + 5 = 27. Its width stops at 0 when the button is narrower than
    // the label's start plus the right inset.
    const double left = kCapsuleSideInset + kCapsuleSymbol + kCapsuleGap;
    painter.drawText(QRectF(left, 0, std::max(bounds.width() - left - kCapsuleSideInset, 0.0), bounds.height()),
        Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text());
}
