/*
 * Draws a settings button by hand in one of three looks and tracks the pointer itself, because the
 * hover state feeds both the face colour and a link's underline. The setters store a value and ask
 * for a repaint; only the text size also announces new geometry. Measuring and painting take their
 * font from the same routine, so the size hint matches the text that is drawn.
 */
#include "Surface/Settings/SettingsButton.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QPainter>

namespace {

constexpr int kHeight = 24;
constexpr int kSidePad = 10;

} // namespace

SettingsButton::SettingsButton(const QString& text, Look look, QWidget* parent)
    : QAbstractButton(parent)
    , m_look(look)
{
    setText(text);
    setAccessibleName(text);
    setCursor(Qt::PointingHandCursor);
    // Focus comes by Tab and not by click, so using the mouse leaves no focus ring behind.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SettingsButton::setTextSize(double size, std::optional<QFont::Weight> weight)
{
    m_size = size;
    m_weight = weight;
    // The size hint is measured with this font, so the parent layout has to ask for it again.
    updateGeometry();
    update();
}

void SettingsButton::setTone(SettingsStyle::Tone tone)
{
    m_tone = tone;
    update();
}

void SettingsButton::setFixedColor(const QColor& color)
{
    m_fixed = color;
    update();
}

QFont SettingsButton::textFont() const
{
    // Without an explicit weight a link falls back to normal and the other looks to medium.
    QFont font = SettingsStyle::font(m_size, m_weight.value_or(m_look == Look::link ? QFont::Normal : QFont::Medium));
    font.setUnderline(m_look == Look::link && m_hovered && isEnabled());
    return font;
}

QSize SettingsButton::sizeHint() const
{
    const QFontMetrics metrics(textFont());
    const int width = metrics.horizontalAdvance(text());
    if (m_look == Look::link)
        return QSize(width + 2, metrics.height());
    // The height grows only for larger text: an advance of 40 gives a width of 60, and a text
    // height of 15 stays at 24 while 20 gives 28.
    return QSize(width + 2 * kSidePad, std::max(kHeight, metrics.height() + 8));
}

void SettingsButton::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void SettingsButton::leaveEvent(QEvent* event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void SettingsButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor text;
    switch (m_look) {
    case Look::bordered: {
        // Pressed and hovered faces darken the track a step each.
        const double fill = isDown() ? 0.16 : (m_hovered && isEnabled() ? 0.11 : 0.07);
        SettingsStyle::paintCard(painter, face, palette(), 6, fill, 0.12);
        text = SettingsStyle::primary(palette());
        break;
    }
    case Look::prominent: {
        QColor fill = SettingsStyle::accent(palette());
        if (isDown())
            fill = fill.darker(120);
        else if (m_hovered && isEnabled())
            fill = fill.lighter(110);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(face, 6, 6);
        text = palette().color(QPalette::HighlightedText);
        break;
    }
    case Look::link:
        text = SettingsStyle::tone(palette(), m_tone);
        break;
    }
    // A valid fixed colour replaces the text colour of every look, not just a link's. It is
    // applied before the dimming below, so a disabled button fades it too.
    if (m_fixed.isValid())
        text = m_fixed;
    if (!isEnabled())
        text.setAlphaF(text.alphaF() * 0.45f);
    else if (m_look == Look::link && isDown())
        text = text.darker(130);
    painter.setFont(textFont());
    painter.setPen(text);
    painter.drawText(rect(), Qt::AlignCenter, this->text());
    if (hasFocus()) {
        // The inset is half the pen's width, which keeps the whole ring inside the widget.
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 6, 6);
    }
}
