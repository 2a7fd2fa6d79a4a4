/*
 * Draws single symbols, as a passive picture or as a button. Both pick their colour while
 * painting, a valid fixed colour winning over the palette tone, so the setters just store a value
 * and request a repaint.
 */
#include "Surface/Settings/SymbolView.h"

#include "Render/Icons.h"

#include <QPainter>

SymbolView::SymbolView(const QString& symbol, int size, SettingsStyle::Tone tone, QWidget* parent)
    : QWidget(parent)
    , m_symbol(symbol)
    , m_tone(tone)
{
    setFixedSize(size, size);
    // Clicks pass through to the widget underneath, so a symbol placed on a clickable area does
    // not block it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void SymbolView::setSymbol(const QString& symbol)
{
    if (symbol == m_symbol)
        return;
    m_symbol = symbol;
    update();
}

void SymbolView::setTone(SettingsStyle::Tone tone)
{
    m_tone = tone;
    m_fixed = QColor();
    update();
}

void SymbolView::setFixedColor(const QColor& color)
{
    m_fixed = color;
    update();
}

void SymbolView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Icons::paint(painter, rect(), m_symbol, m_fixed.isValid() ? m_fixed : SettingsStyle::tone(palette(), m_tone));
}

SymbolButton::SymbolButton(const QString& symbol, int glyphSize, int boxSize, QWidget* parent)
    : QAbstractButton(parent)
    , m_symbol(symbol)
    , m_glyph(glyphSize)
    , m_box(boxSize)
{
    setFixedSize(boxSize, boxSize);
    setCursor(Qt::PointingHandCursor);
    // Focus arrives by keyboard and not by click, so clicking the button does not bring up the
    // focus ring.
    setFocusPolicy(Qt::TabFocus);
}

void SymbolButton::setTone(SettingsStyle::Tone tone)
{
    m_tone = tone;
    m_fixed = QColor();
    update();
}

void SymbolButton::setFixedColor(const QColor& color)
{
    m_fixed = color;
    update();
}

void SymbolButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QColor colour = m_fixed.isValid() ? m_fixed : SettingsStyle::tone(palette(), m_tone);
    if (!isEnabled())
        colour.setAlphaF(colour.alphaF() * 0.4f);
    else if (isDown())
        colour = colour.darker(130);
    // Dividing by 2.0 keeps half pixels: a glyph of 11 in a box of 20 starts at 4.5.
    const QRectF glyph((m_box - m_glyph) / 2.0, (m_box - m_glyph) / 2.0, m_glyph, m_glyph);
    Icons::paint(painter, glyph, m_symbol, colour);
    if (hasFocus()) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(SettingsStyle::accent(palette(), 0.7), 1.5));
        painter.setBrush(Qt::NoBrush);
        // The inset is half the 1.5 pen, which keeps the ring's outer edge inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75), 5, 5);
    }
}
