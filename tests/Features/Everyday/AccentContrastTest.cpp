/*
 * Checks that the accent colour stays readable wherever the everyday widgets draw with it. The
 * main test takes each wallpaper palette, asks it for an accent at each listed opacity, lays that
 * over each backdrop and measures the contrast, then makes sure the hue was kept. The other tests
 * pin down how far an accent may be moved and check the contrast and blending helpers that the
 * main test relies on.
 */
#include "Core/LiveWallpaperID.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/ColorHelpers.h"
#include "Ui/Palette.h"
#include "Wallpapers/Engine/LiveWallpaper.h"
#include "support/WallpaperPalettes.h"

#include <gtest/gtest.h>

namespace {

// Every place the everyday widgets draw text or a symbol in the accent, at
// the opacity it is drawn with; symbols and large text need 3:1, the rest
// 4.5:1.
struct AccentUse {
    const char* name;
    double opacity;
    bool large;
};
const AccentUse kUses[] = {
    {"agenda: \"Ends in …\" of the event on now", 0.95, false},
    {"agenda: \"Now\"", 1.0, false},
    {"agenda: all-day and calm-day symbols", 0.9, true},
    {"agenda: all-day strip symbol", 0.85, true},
    {"birthdays: the Today badge", 1.0, false},
    {"bold clock face: the date", 1.0, false},
    {"analog clock face: the small time", 0.95, false},
    {"mono clock face: the greeting", 0.9, false},
    {"clock faces: the holiday symbol", 1.0, true},
    {"hourly: \"Now\"", 1.0, false},
    {"moon: the full-moon line", 0.95, false},
    {"word of the day: the part of speech", 0.95, false},
    {"calm lines: the symbol", 0.9, true},
};

// What lies behind a widget's text: either end of the gradient, bare or
// under the card.
QList<QColor> backdrops(const Palette& palette)
{
    // Four colours per palette: each end of the gradient, and the card fill blended over that end.
    // Blending first matters because a contrast ratio is only meaningful between opaque colours.
    QList<QColor> result;
    for (const QColor& end : {palette.top, palette.bottom})
        result << end << ColorHelpers::over(palette.cardFill, end);
    return result;
}

} // namespace

TEST(AccentContrast, EveryAccentUseReadsOnEveryPaletteInItsOwnHue)
{
    for (const NamedPalette& named : wallpaperPalettes()) {
        const Palette& palette = named.palette;
        const QColor accent = palette.accent.toHsv();
        for (const AccentUse& use : kUses) {
            const QColor shown = palette.accentText(use.opacity, use.large);
            const std::string where = named.name.toStdString() + ", " + use.name;
            // Readability must come from changing the colour, not from raising the opacity the
            // widget asked for. The margin allows for rounding.
            EXPECT_NEAR(shown.alphaF(), use.opacity, 0.01) << where;
            for (const QColor& backdrop : backdrops(palette)) {
                // The accent may be translucent, so what the eye sees is its blend with the
                // backdrop; measuring the bare accent would give the wrong ratio.
                const double ratio = ColorHelpers::contrastRatio(ColorHelpers::over(shown, backdrop), backdrop);
                EXPECT_GE(ratio, use.large ? 3.0 : 4.5) << where << ": " << qPrintable(ColorHelpers::hexString(shown))
                                                        << " on " << qPrintable(ColorHelpers::hexString(backdrop));
            }
            const QColor hsv = shown.toHsv();
            // Near grey, a hue is mostly rounding noise, and QColor reports -1 for a colour
            // without one, so such colours are left out of the hue check.
            if (accent.hsvSaturationF() > 0.1 && hsv.hsvSaturationF() > 0.02) {
                const int turn = std::abs(hsv.hsvHue() - accent.hsvHue());
                // Hue is a circle: 359 and 1 are 358 apart by subtraction but only 2 apart the
                // other way round, and the smaller distance counts.
                EXPECT_LE(std::min(turn, 360 - turn), 2) << where << ": the palette's hue";
            }
        }
    }
}

TEST(AccentContrast, LiftsTheDefaultSolidAccentAndLeavesAReadableOneAlone)
{
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    AppState state;
    BackgroundProviders providers;
    prefs.setBackgroundMode(BackgroundMode::solid);
    const Palette solid = Palette::resolve(prefs, state, providers);
    // The accent of the default colour, deep blue on near black: about 2:1.
    EXPECT_LT(ColorHelpers::contrastRatio(solid.accent, solid.bottom), 2.5);
    const QColor lifted = solid.accentText();
    // 21 is the highest ratio there is, so the first backdrop measured replaces it.
    double worst = 21;
    for (const QColor& backdrop : backdrops(solid))
        worst = std::min(worst, ColorHelpers::contrastRatio(lifted, backdrop));
    EXPECT_GE(worst, 4.5);
    EXPECT_LT(worst, 4.6) << "lifted just enough, not to white";
    EXPECT_GT(lifted.lightnessF(), solid.accent.lightnessF());

    const SceneColors jellies = sceneColors(LiveWallpaperID::jellies);
    const Palette scene {jellies.top, jellies.bottom, jellies.accent, jellies.text, jellies.cardFill};
    // The colour must come back exactly as it was, since it already passes; rgb() leaves the alpha
    // out of the comparison.
    EXPECT_EQ(scene.accentText().rgb(), jellies.accent.rgb()) << "a light accent on a dark scene reads already";
    // A light scene's accent is deepened, not lifted.
    const SceneColors bloom = sceneColors(LiveWallpaperID::bloom);
    const Palette light {bloom.top, bloom.bottom, bloom.accent, bloom.text, bloom.cardFill};
    // Equal is allowed, because an accent that already reads on the light scene needs no change.
    EXPECT_LE(light.accentText().lightnessF(), bloom.accent.lightnessF());
}

TEST(AccentContrast, MeasuresContrastAsReadabilityGuidelinesDo)
{
    // Checked in both orders, since the ratio must not depend on which colour is given first.
    EXPECT_NEAR(ColorHelpers::contrastRatio(Qt::white, Qt::black), 21, 1e-9);
    EXPECT_NEAR(ColorHelpers::contrastRatio(Qt::black, Qt::white), 21, 1e-9);
    // This grey on white falls just short of 4.5, so a slightly wrong formula would put it on the
    // other side of the limit.
    EXPECT_NEAR(ColorHelpers::contrastRatio(QColor(0x77, 0x77, 0x77), Qt::white), 4.48, 0.01);
    EXPECT_NEAR(ColorHelpers::contrastRatio(QColor(0x31, 0x3B, 0x88), QColor(0x0B, 0x0C, 0x16)), 2.0, 0.1);
    // Half-transparent white over black reads as mid grey.
    const QColor half = ColorHelpers::over(QColor::fromRgbF(1, 1, 1, 0.5f), Qt::black);
    EXPECT_NEAR(half.redF(), 0.5, 0.01);
    // Blending over an opaque colour must give an opaque one, or the ratios measured on the result
    // would mean nothing.
    EXPECT_EQ(half.alpha(), 255);
}
