/*
 * Turns the desktop palette into the colours, fonts and card shapes that settings widgets draw
 * with. Foreground tones derive from the palette's text colour by scaling its alpha, and the
 * accent from its highlight colour. Nothing is cached: each call reads the palette it is given, so
 * a widget that asks again while painting follows a theme change. Text goes through textTone(),
 * which adjusts the plain tone for contrast.
 */
#include "Surface/Settings/SettingsStyle.h"

#include "Render/Fonts.h"
#include "Ui/ColorHelpers.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

// Opacity multiplies the alpha the palette colour already has instead of replacing it: a text
// colour at alpha 0.8 asked for at 0.5 comes out at 0.4.
QColor SettingsStyle::primary(const QPalette& palette, double opacity)
{
    QColor colour = palette.color(QPalette::WindowText);
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QColor SettingsStyle::secondary(const QPalette& palette)
{
    return primary(palette, secondaryOpacity);
}

QColor SettingsStyle::tertiary(const QPalette& palette)
{
    return primary(palette, tertiaryOpacity);
}

QColor SettingsStyle::accent(const QPalette& palette, double opacity)
{
    QColor colour = palette.color(QPalette::Highlight);
    colour.setAlphaF(float(colour.alphaF() * opacity));
    return colour;
}

QColor SettingsStyle::control(const QPalette& palette)
{
    // The window colour lifted toward white (dark themes) or kept bright
    // (light themes), so the chosen segment stands off its tinted track.
    const QColor window = palette.color(QPalette::Window);
    return window.lightnessF() < 0.5 ? window.lighter(175) : palette.color(QPalette::Base);
}

QColor SettingsStyle::tone(const QPalette& palette, Tone tone)
{
    switch (tone) {
    case Tone::primary:
        return primary(palette);
    case Tone::secondary:
        return secondary(palette);
    case Tone::tertiary:
        return tertiary(palette);
    case Tone::accent:
        return accent(palette);
    }
    return primary(palette);
}

// Contrast is checked against two backdrops, the bare window and the strongest card over it, so
// the same label colour can be used on either. The window is first laid over black to have a solid
// colour to measure even when the theme's window colour is translucent.
QColor SettingsStyle::textTone(const QPalette& palette, Tone tone)
{
    constexpr double bodyContrast = 4.5;
    // The panes' cards are the text colour at a few per cent over the
    // window; 6 % is the strongest of them.
    const QColor window = ColorHelpers::over(palette.color(QPalette::Window), Qt::black);
    const QList<QColor> backdrops {window, ColorHelpers::over(primary(palette, 0.06), window)};
    if (tone == Tone::accent)
        return ColorHelpers::readableOn(accent(palette), backdrops, bodyContrast);
    // The parameter hides the function of the same name, hence the qualified call.
    return ColorHelpers::opaqueEnoughOn(SettingsStyle::tone(palette, tone), backdrops, bodyContrast);
}

QFont SettingsStyle::font(double size, QFont::Weight weight)
{
    return Fonts::font(size, weight, Fonts::Design::rounded);
}

QFont SettingsStyle::captionFont()
{
    QFont caption = font(11, QFont::DemiBold);
    caption.setLetterSpacing(QFont::AbsoluteSpacing, 0.4);
    // The font does the capitalising, so a label's text() keeps the case it was given.
    caption.setCapitalization(QFont::AllUppercase);
    return caption;
}

void SettingsStyle::paintCard(
    QPainter& painter, const QRectF& rect, const QPalette& palette, double radius, double fill, double stroke)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(primary(palette, fill));
    painter.drawRoundedRect(rect, radius, radius);
    if (stroke > 0) {
        // Inside the edge: half the line width in from the rectangle.
        QPen pen(primary(palette, stroke), 0.5);
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        // The half-pixel pen is centred on its path, so the 0.25 inset puts its outer edge exactly
        // on the rectangle. The radius shrinks by the same 0.25 to keep both curves concentric.
        painter.drawRoundedRect(rect.adjusted(0.25, 0.25, -0.25, -0.25), radius - 0.25, radius - 0.25);
    }
    painter.restore();
}

// The colours are written into the style sheet as numbers, a snapshot of the field's palette at
// the time of the call.
void SettingsStyle::styleField(QWidget* field)
{
    const QPalette palette = field->palette();
    const auto css = [](const QColor& colour) {
        return QStringLiteral("rgba(%1, %2, %3, %4)")
            .arg(colour.red())
            .arg(colour.green())
            .arg(colour.blue())
            .arg(colour.alphaF(), 0, 'f', 3);
    };
    // The class name becomes the sheet's type selector, so the rules apply to this kind of field
    // and not to every child widget inside it.
    const QString type = QString::fromLatin1(field->metaObject()->className());
    field->setFont(font(12));
    field->setStyleSheet(QStringLiteral("%1 { background: %2; border: 1px solid %3; border-radius: 6px; "
                                        "padding: 3px 6px; color: %4; min-height: 18px; }"
                                        "%1:focus { border: 1px solid %5; }")
                             .arg(type, css(primary(palette, 0.06)), css(primary(palette, 0.14)), css(primary(palette)),
                                 css(accent(palette, 0.7))));
}
