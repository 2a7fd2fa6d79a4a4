/*
 * Builds the five-colour palette for the current background and works out text and accent colours
 * that stay readable on it. resolve() picks a base palette by background mode, then may replace
 * its card fill from the preferences. accentText() and textAt() run afterwards on the finished
 * palette, measuring contrast against the colours from textBackdrops(), so a changed card fill
 * also changes what they return.
 */
#include "Ui/Palette.h"

#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/ColorHelpers.h"

#include <algorithm>

namespace {

QColor rgb(double r, double g, double b, double a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

const QColor kWhite = rgb(1, 1, 1);
const QColor kBlack = rgb(0, 0, 0);
const QString kDefaultHex = QStringLiteral("#0D0F1F");

// The weights add up to 1, so black gives 0 and white gives 1. It works on the stored channel
// values without linearising them and ignores alpha.
double luminance(const QColor& colour)
{
    return 0.3 * colour.redF() + 0.6 * colour.greenF() + 0.1 * colour.blueF();
}

QColor withFocus(const QColor& accent, FocusState focus)
{
    return focus == FocusState::on ? ColorHelpers::mix(accent, Palette::focusViolet(), 0.5) : accent;
}

} // namespace

QColor Palette::nightTop()
{
    return rgb(0.05, 0.06, 0.12);
}
QColor Palette::nightBottom()
{
    return rgb(0.02, 0.02, 0.05);
}
QColor Palette::nightAccent()
{
    return rgb(0.45, 0.55, 0.95);
}
QColor Palette::dayTop()
{
    return rgb(0.10, 0.13, 0.22);
}
QColor Palette::dayBottom()
{
    return rgb(0.04, 0.05, 0.09);
}
QColor Palette::dayAccent()
{
    return rgb(0.95, 0.72, 0.45);
}
QColor Palette::focusViolet()
{
    return rgb(0.6, 0.45, 0.9);
}
QColor Palette::importAccent()
{
    return rgb(0.72, 0.76, 1.0);
}

bool Palette::hasDarkText() const
{
    // An unconvertible text colour counts as white, i.e. light text.
    const QColor colour = text.isValid() ? text.toRgb() : kWhite;
    return luminance(colour) < 0.5;
}

// Returns four colours: the top bare and under the card fill, then the bottom likewise. Each end
// is laid over black first, so a translucent end still gives a definite colour to measure against.
QList<QColor> Palette::textBackdrops() const
{
    QList<QColor> backdrops;
    for (const QColor& end : {top, bottom}) {
        const QColor bare = ColorHelpers::over(end, kBlack);
        backdrops << bare << ColorHelpers::over(cardFill, bare);
    }
    return backdrops;
}

QColor Palette::accentText(double opacity, bool large) const
{
    QColor colour = ColorHelpers::srgbOrBlack(accent);
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * colour.alphaF()));
    return ColorHelpers::readableOn(colour, textBackdrops(), large ? kLargeContrast : kBodyContrast);
}

QColor Palette::textAt(double opacity, bool large) const
{
    QColor colour = ColorHelpers::srgbOrBlack(text);
    // The opacity multiplies the colour's own alpha instead of replacing it: text at alpha 0.9
    // asked for at 0.5 starts from 0.45.
    colour.setAlphaF(float(std::clamp(opacity, 0.0, 1.0) * colour.alphaF()));
    return ColorHelpers::opaqueEnoughOn(colour, textBackdrops(), large ? kLargeContrast : kBodyContrast);
}

Palette Palette::custom(const QColor& base, FocusState focus)
{
    const QColor colour = ColorHelpers::srgbOrBlack(base);
    const double l = luminance(colour);
    const QColor hsv = colour.toHsv();
    // Grey has no hue; it counts as hue 0.
    const float hue = std::max(hsv.hsvHueF(), 0.0f);
    const float saturation = hsv.hsvSaturationF();
    const float value = hsv.valueF();

    Palette palette;
    // The accent keeps the base hue but gets a saturation of at least 0.35 and a raised value, so
    // a dark base still yields a visible accent: a value of 0.2 becomes 1.5 * 0.2 + 0.35 = 0.65,
    // and anything from about 0.44 up reaches 1.
    palette.accent = QColor::fromHsvF(
        hue, std::min(std::max(1.1f * saturation, 0.35f), 1.0f), std::min(1.5f * value + 0.35f, 1.0f), 1.0f)
                         .toRgb();
    palette.top = ColorHelpers::mix(colour, kWhite, 0.05);
    palette.bottom = ColorHelpers::mix(colour, kBlack, 0.35);
    // The base colour's luminance decides the text: pure green (0.6) gets dark text, pure red
    // (0.3) gets light text.
    palette.text = l > 0.55 ? rgb(0, 0, 0, 0.82) : rgb(1, 1, 1, 0.93);
    palette.cardFill = rgb(1, 1, 1, 0.06);
    palette.accent = withFocus(palette.accent, focus);
    return palette;
}

Palette Palette::forMood(double fraction, FocusState focus)
{
    const double t = std::clamp(fraction, 0.0, 1.0);
    Palette palette;
    palette.top = ColorHelpers::mix(nightTop(), dayTop(), t);
    palette.bottom = ColorHelpers::mix(nightBottom(), dayBottom(), t);
    palette.accent = withFocus(ColorHelpers::mix(nightAccent(), dayAccent(), t), focus);
    palette.text = rgb(1, 1, 1, 0.95);
    palette.cardFill = rgb(1, 1, 1, 0.06);
    return palette;
}

Palette Palette::sceneStandIn()
{
    // The values are matched by position, so they must follow the order of the fields in Palette.
    return Palette {nightTop(), nightBottom(), nightAccent(), rgb(1, 1, 1, 0.94), rgb(0, 0, 0, 0.26)};
}

Palette Palette::resolve(const PreferencesStore& prefs, const AppState& state, const BackgroundProviders& providers)
{
    const BackgroundMode mode = prefs.backgroundMode();
    Palette palette;
    switch (mode) {
    case BackgroundMode::live:
        palette = providers.paletteOf(providers.scene(prefs, state));
        break;
    case BackgroundMode::automatic:
        palette = forMood(state.moodFraction(), state.focus());
        break;
    case BackgroundMode::custom:
        if (providers.activeCustomWallpaper(prefs))
            palette = Palette {nightTop(), nightBottom(), importAccent(), rgb(1, 1, 1, 0.95), rgb(0, 0, 0, 0.34)};
        else
            palette = providers.paletteOf(LiveWallpaperID::jellies);
        break;
    case BackgroundMode::solid:
    case BackgroundMode::transparent: {
        // There are two fallbacks: an unset preference uses the default hex, and a string that
        // yields no colour uses the night top.
        const auto base = ColorHelpers::fromHex(prefs.backgroundHex().value_or(kDefaultHex));
        palette = custom(base.value_or(nightTop()), state.focus());
        break;
    }
    }

    // This has to follow the switch, because the fill is chosen against the text colour just set:
    // white behind dark text, black behind light. A widget backing that is set takes precedence
    // over the transparent dim, even in transparent mode.
    if (const auto backing = prefs.widgetBacking()) {
        QColor fill = palette.hasDarkText() ? kWhite : kBlack;
        fill.setAlphaF(float(std::clamp(*backing, 0.0, 1.0)));
        palette.cardFill = fill;
    } else if (mode == BackgroundMode::transparent) {
        QColor fill = kBlack;
        fill.setAlphaF(float(std::clamp(prefs.transparentDim(), 0.0, 1.0)));
        palette.cardFill = fill;
    }
    return palette;
}
