/*
 * Keeps a plain-text label's colour in step with the theme by recomputing it whenever the palette
 * changes.
 */
#include "Surface/Settings/SettingsText.h"

#include "Surface/Settings/ErrorText.h"

#include <QApplication>
#include <QEvent>

SettingsText::SettingsText(
    const QString& text, double size, QFont::Weight weight, SettingsStyle::Tone tone, QWidget* parent)
    : QLabel(parent)
    , m_tone(tone)
{
    setTextFormat(Qt::PlainText);
    setText(text);
    setFont(SettingsStyle::font(size, weight));
    applyColour();
}

void SettingsText::setTone(SettingsStyle::Tone tone)
{
    m_tone = tone;
    // An invalid m_fixed means the tone decides; clearing it ends an earlier setFixedColor().
    m_fixed = QColor();
    applyColour();
}

void SettingsText::setFixedColor(const QColor& color)
{
    m_fixed = color;
    applyColour();
}

void SettingsText::setWrapping(bool wrap)
{
    setWordWrap(wrap);
    // MinimumExpanding makes the height hint a minimum, so a layout does not squeeze wrapped lines
    // away.
    setSizePolicy(QSizePolicy::Preferred, wrap ? QSizePolicy::MinimumExpanding : QSizePolicy::Preferred);
}

void SettingsText::setErrorText(const QString& error)
{
    setText(ErrorText::forDisplay(error));
}

void SettingsText::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    const QEvent::Type type = event->type();
    // setPalette() in applyColour() sends a PaletteChange back here, and m_applying stops that
    // from starting another round.
    if ((type == QEvent::PaletteChange || type == QEvent::ApplicationPaletteChange) && !m_applying)
        applyColour();
}

void SettingsText::applyColour()
{
    // The tone comes from the application's palette, which follows the
    // desktop's theme; the label's own palette only carries the result.
    m_applying = true;
    QPalette own = palette();
    // The label's own palette is no source, since its text colour already holds the last result
    // and could fade again each time.
    const QPalette source = parentWidget() ? parentWidget()->palette() : QApplication::palette();
    own.setColor(QPalette::WindowText, m_fixed.isValid() ? m_fixed : SettingsStyle::textTone(source, m_tone));
    setPalette(own);
    m_applying = false;
}
