#include "Ui/ColorHelpers.h"
#include "Ui/Palette.h"
#include "support/WallpaperPalettes.h"

#include <gtest/gtest.h>

namespace {

// The text tones widgets draw over the wallpaper: the primary line, quieter
// lines and labels down to the faintest caption, and large figures.
struct TextTone {
    double opacity;
    bool large;
};
const TextTone kTones[] = {
    {1.0, false},
    {0.85, false},
    {0.7, false},
    {0.6, false},
    {0.5, false},
    {0.45, false},
    {0.42, false},
    {0.4, false},
    {0.35, false},
    {0.3, false},
    {0.6, true},
    {0.4, true},
};

double worstOnPalette(const QColor& shown, const Palette& palette)
{
    double ratio = 21;
    for (const QColor& backdrop : palette.textBackdrops())
        ratio = std::min(ratio, ColorHelpers::contrastRatio(ColorHelpers::over(shown, backdrop), backdrop));
    return ratio;
}

} // namespace

// Every text tone, on every palette, against both ends of the background
// bare and under the card: at least 4.5:1 (3:1 for large text), in the
// palette's own text colour.
TEST(TextContrast, EveryTextToneReadsOnEveryPalette)
{
    for (const NamedPalette& named : wallpaperPalettes()) {
        const Palette& palette = named.palette;
        const QColor text = ColorHelpers::srgbOrBlack(palette.text);
        for (const TextTone& tone : kTones) {
            const QColor shown = palette.textAt(tone.opacity, tone.large);
            const std::string where
                = named.name.toStdString() + " at " + std::to_string(tone.opacity) + (tone.large ? " (large)" : "");
            EXPECT_GE(worstOnPalette(shown, palette), tone.large ? 3.0 : 4.5)
                << where << ": " << qPrintable(ColorHelpers::hexString(shown));
            EXPECT_EQ(shown.rgb() & 0xFFFFFF, text.rgb() & 0xFFFFFF) << where << ": the same colour, only less faint";
            EXPECT_GE(shown.alphaF(), tone.opacity * text.alphaF() - 0.01) << where << ": never fainter than asked";
        }
    }
}

TEST(TextContrast, RaisesAFaintLineJustEnoughAndLeavesAReadableOneAlone)
{
    // The default solid colour's card under white text at 45 %: below 4.5:1
    // as asked.
    const Palette solid = Palette::custom(*ColorHelpers::fromHex(QStringLiteral("#0D0F1F")), FocusState::off);
    QColor asked = solid.text;
    asked.setAlphaF(float(0.45 * asked.alphaF()));
    EXPECT_LT(worstOnPalette(asked, solid), 4.5);
    const QColor raised = solid.textAt(0.45);
    EXPECT_GE(worstOnPalette(raised, solid), 4.5);
    EXPECT_LT(worstOnPalette(raised, solid), 4.6) << "raised just enough, not to full strength";

    const QColor full = solid.textAt(1.0);
    EXPECT_EQ(full, solid.text);
    EXPECT_NEAR(solid.textAt(0.9, true).alphaF(), 0.9 * solid.text.alphaF(), 0.001);
}
