/*
 * Checks the colour helpers and the palettes built from them. The helper tests fix how hex text is
 * parsed and how mixing, fading and rounding behave, and the palette rules then use those helpers
 * to state their expected colours. The resolve tests change the preferences, focus state and
 * providers of a shared fixture and compare the palette that follows. The last test ties the
 * preset list back to the hex parser.
 */
#include "Ui/Palette.h"
#include "Ui/BackgroundPresets.h"
#include "Ui/ColorHelpers.h"
#include "support/ViewsTestSupport.h"

#include <gtest/gtest.h>

namespace {

// One input text and the colour it must give; nullopt means the text must be refused.
struct HexCase {
    const char* text;
    std::optional<QRgb> rgb;
};

class HexParsing : public testing::TestWithParam<HexCase>
{
};

TEST_P(HexParsing, ParsesOnlySixHexDigits)
{
    const auto colour = ColorHelpers::fromHex(QString::fromUtf8(GetParam().text));
    // Both sides must agree on whether there is a colour before either optional is read; the
    // assert stops the test otherwise.
    ASSERT_EQ(colour.has_value(), GetParam().rgb.has_value());
    if (colour) {
        EXPECT_EQ(colour->rgb(), *GetParam().rgb);
        EXPECT_EQ(colour->alpha(), 255);
    }
}

// Spaces and tabs around the digits are dropped, but a leading newline is refused, so the trimming
// is narrower than QString::trimmed. One hash at most is allowed, and eight digits are refused
// rather than read as a colour with opacity.
INSTANTIATE_TEST_SUITE_P(Table, HexParsing,
    testing::Values(HexCase {"#0D0F1F", qRgb(0x0D, 0x0F, 0x1F)}, HexCase {" 0d0f1f ", qRgb(0x0D, 0x0F, 0x1F)},
        HexCase {"\t#ffffff\t", qRgb(255, 255, 255)}, HexCase {"000000", qRgb(0, 0, 0)},
        // A sign is no hex digit, with or without the hash in front.
        HexCase {"+0D0F1", std::nullopt}, HexCase {"#+abcde", std::nullopt}, HexCase {"#0D0F1F80", std::nullopt},
        HexCase {"#0D0F1G", std::nullopt}, HexCase {"#0D0F1", std::nullopt}, HexCase {"##0D0F1F", std::nullopt},
        HexCase {"-0D0F1", std::nullopt}, HexCase {"+", std::nullopt}, HexCase {"", std::nullopt},
        HexCase {"\n0D0F1F", std::nullopt}, HexCase {"0D 0F1F", std::nullopt}));

TEST(ColorHelpers, HexStringRoundTripsAndRoundsHalfAway)
{
    EXPECT_EQ(ColorHelpers::hexString(*ColorHelpers::fromHex(QStringLiteral("#0D0F1F"))), QStringLiteral("#0D0F1F"));
    // An invalid QColor is written as black, not as an empty string.
    EXPECT_EQ(ColorHelpers::hexString(QColor()), QStringLiteral("#000000"));
    // Half of 255 is 127.5, which goes up to 128, or 80 in hex.
    EXPECT_EQ(ColorHelpers::hexString(QColor::fromRgbF(0.5, 1, 0)), QStringLiteral("#80FF00"));
}

TEST(ColorHelpers, MixClampsAndDropsOpacity)
{
    const QColor red = QColor::fromRgbF(1, 0, 0, 0.3f);
    const QColor blue = QColor::fromRgbF(0, 0, 1, 0.5f);
    // A fraction of -1 counts as 0 and 2 as 1, so each gives one end exactly. The opacities of 0.3
    // and 0.5 are gone: the result is opaque.
    EXPECT_EQ(ColorHelpers::mix(red, blue, -1).rgba(), qRgba(255, 0, 0, 255));
    EXPECT_EQ(ColorHelpers::mix(red, blue, 2).rgba(), qRgba(0, 0, 255, 255));
    EXPECT_EQ(ColorHelpers::hexString(ColorHelpers::mix(red, blue, 0.5)), QStringLiteral("#800080"));
    // An invalid colour takes part in a mix as black.
    EXPECT_EQ(ColorHelpers::mix(QColor(), red, 0).rgba(), qRgba(0, 0, 0, 255));
}

// faded scales the opacity a colour already has; withAlpha replaces it.
// Both keep the colour and hold the result to 0...1, where QColor itself
// would warn.
TEST(ColorHelpers, FadedScalesOpacityAndWithAlphaReplacesIt)
{
    const QColor halfRed = QColor::fromRgbF(1, 0, 0, 0.5f);
    struct Case {
        double opacity;
        float faded;
        float withAlpha;
    };
    // With a start of 0.5, an opacity of 3 would scale to 1.5 and is held to 1, and -1 is held to
    // 0. At 0.5 the two differ: fading gives 0.25, replacing gives 0.5.
    for (const Case& c :
        {Case {0.5, 0.25f, 0.5f}, Case {1, 0.5f, 1}, Case {0, 0, 0}, Case {3, 1, 1}, Case {-1, 0, 0}}) {
        const QColor faded = ColorHelpers::faded(halfRed, c.opacity);
        const QColor replaced = ColorHelpers::withAlpha(halfRed, c.opacity);
        EXPECT_NEAR(faded.alphaF(), c.faded, 1e-3) << c.opacity;
        EXPECT_NEAR(replaced.alphaF(), c.withAlpha, 1e-3) << c.opacity;
        // rgb() leaves the opacity out, so this compares the colour alone.
        EXPECT_EQ(faded.rgb(), halfRed.rgb());
        EXPECT_EQ(replaced.rgb(), halfRed.rgb());
    }
}

TEST(PaletteRules, CustomPaletteOfTheDefaultColourHasLightText)
{
    const Palette palette = Palette::custom(*ColorHelpers::fromHex(QStringLiteral("#0D0F1F")), FocusState::off);
    EXPECT_NEAR(palette.text.alphaF(), 0.93, 1e-3);
    EXPECT_EQ(palette.text.rgb(), qRgb(255, 255, 255));
    EXPECT_FALSE(palette.hasDarkText());
    // The top is the base moved 5 % towards white: red goes from 13 to 13 + 0.05 * 242, about 25.
    // Comparing hex strings takes the rounding to 8 bits on both sides.
    EXPECT_EQ(ColorHelpers::hexString(palette.top),
        ColorHelpers::hexString(ColorHelpers::mix(QColor(0x0D, 0x0F, 0x1F), Qt::white, 0.05)));
    EXPECT_NEAR(palette.cardFill.alphaF(), 0.06, 1e-3);
}

TEST(PaletteRules, WhiteBaseGivesDarkTextAndAPaleRedAccent)
{
    const Palette palette = Palette::custom(QColor(255, 255, 255), FocusState::off);
    EXPECT_TRUE(palette.hasDarkText());
    EXPECT_TRUE(palette.isLight());
    EXPECT_NEAR(palette.text.alphaF(), 0.82, 1e-3);
    const QColor accent = palette.accent.toHsv();
    EXPECT_NEAR(accent.hsvSaturationF(), 0.35, 1e-3);
    EXPECT_NEAR(accent.valueF(), 1.0, 1e-3);
    // Qt gives a hue of -1 to a colour without one; the max turns that into 0, the hue of red.
    EXPECT_NEAR(std::max(accent.hsvHueF(), 0.0f), 0.0, 1e-3);
}

TEST(PaletteRules, MoodPaletteRunsFromNightToDay)
{
    // Moods outside 0...1 are held to the ends: -3 gives the night colours and 5 the day colours.
    EXPECT_EQ(Palette::forMood(-3, FocusState::off).top, ColorHelpers::mix(Palette::nightTop(), Palette::dayTop(), 0));
    EXPECT_EQ(Palette::forMood(5, FocusState::off).accent,
        ColorHelpers::mix(Palette::nightAccent(), Palette::dayAccent(), 1));
    EXPECT_NEAR(Palette::forMood(0.5, FocusState::off).text.alphaF(), 0.95, 1e-3);
}

// Resolves from the fixture's current preferences, state and providers on each call, so a test can
// change one of them and resolve again to see its effect alone.
class PaletteResolve : public testing::Test, protected ViewsFixture
{
protected:
    Palette resolve() { return Palette::resolve(prefs, state, providers); }
};

TEST_F(PaletteResolve, SolidWithoutStoredHexUsesTheDefaultColour)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    prefs.setBackgroundHex(std::nullopt);
    // The focus was not set in this test, so the expected palette is built with the unknown state
    // rather than off.
    EXPECT_EQ(resolve(), Palette::custom(QColor(0x0D, 0x0F, 0x1F), FocusState::unknown));
}

TEST_F(PaletteResolve, UnparsableHexFallsBackToNightTop)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    // A stored text that does not parse leads to the night top, whereas no stored text at all
    // leads to the default colour.
    prefs.setBackgroundHex(QStringLiteral("not a colour"));
    EXPECT_EQ(resolve(), Palette::custom(Palette::nightTop(), FocusState::unknown));
}

TEST_F(PaletteResolve, BackingZeroIsAValueNotAbsence)
{
    prefs.setBackgroundMode(BackgroundMode::transparent);
    prefs.setTransparentDim(0.25);
    // Without a backing the dim sets the card: 0.25 * 255 is 63.75, rounded to 64, over black.
    EXPECT_EQ(resolve().cardFill.rgba(), qRgba(0, 0, 0, 64));
    // A backing of zero replaces the dim. Were it taken for unset, the opacity would still be 64.
    prefs.setWidgetBacking(0.0);
    EXPECT_EQ(resolve().cardFill.alpha(), 0);
}

TEST_F(PaletteResolve, BackingIsWhiteBehindDarkText)
{
    prefs.setBackgroundMode(BackgroundMode::solid);
    prefs.setBackgroundHex(QStringLiteral("#FFFFFF"));
    prefs.setWidgetBacking(0.5);
    // The white background calls for dark text, so the card behind it is white, at the opacity the
    // backing asks for.
    EXPECT_EQ(resolve().cardFill.rgb(), qRgb(255, 255, 255));
    EXPECT_NEAR(resolve().cardFill.alphaF(), 0.5, 1e-2);
}

TEST_F(PaletteResolve, FocusMovesTheAccentExceptInLiveMode)
{
    state.setFocus(FocusState::on);
    prefs.setBackgroundMode(BackgroundMode::live);
    // Taken with focus on, then compared whole with focus off: in live mode no colour of the
    // palette may depend on focus.
    const Palette liveFocus = resolve();
    state.setFocus(FocusState::off);
    EXPECT_EQ(resolve(), liveFocus);

    prefs.setBackgroundMode(BackgroundMode::solid);
    // Must be read while focus is still off, as it is the starting point of the half-way mix to
    // violet below.
    const QColor plain = resolve().accent;
    state.setFocus(FocusState::on);
    EXPECT_EQ(resolve().accent, ColorHelpers::mix(plain, Palette::focusViolet(), 0.5));
}

TEST_F(PaletteResolve, LiveModeTakesTheDecidedScenesPalette)
{
    const Palette bloom {QColor(0xC9, 0xD2, 0xF0), QColor(0xF6, 0xD9, 0xD8), QColor(0xC6, 0x4B, 0x7C),
        QColor::fromRgbF(0x2B / 255.0f, 0x22 / 255.0f, 0x38 / 255.0f, 0.9f), QColor::fromRgbF(1, 1, 1, 0.38f)};
    providers.setSceneDecider([](const PreferencesStore&, const AppState&) { return LiveWallpaperID::bloom; });
    providers.setScenePalette([bloom](LiveWallpaperID scene) -> std::optional<Palette> {
        // Only bloom has a palette here, so getting it back shows that the scene named by the
        // decider was the one looked up.
        return scene == LiveWallpaperID::bloom ? std::optional(bloom) : std::nullopt;
    });
    prefs.setBackgroundMode(BackgroundMode::live);
    EXPECT_EQ(resolve(), bloom);
}

TEST_F(PaletteResolve, CustomModeWithAndWithoutAWallpaper)
{
    prefs.setBackgroundMode(BackgroundMode::custom);
    // With no wallpaper to show, custom mode falls back to the palette of the jellies scene.
    EXPECT_EQ(resolve(), providers.paletteOf(LiveWallpaperID::jellies));
    providers.setActiveCustomWallpaper([](const PreferencesStore&) {
        return std::optional(CustomWallpaperInfo {QStringLiteral("A"), CustomWallpaperInfo::Kind::image, {}});
    });
    // An imported image has its own fixed accent and card opacity instead of those of a scene.
    const Palette imported = resolve();
    EXPECT_EQ(imported.accent, QColor::fromRgbF(0.72f, 0.76f, 1.0f));
    EXPECT_NEAR(imported.cardFill.alphaF(), 0.34, 1e-3);
}

TEST(BackgroundPresets, TenPresetsInOrder)
{
    const auto& presets = BackgroundPresets::all();
    ASSERT_EQ(presets.size(), 10);
    EXPECT_EQ(presets.first(), (BackgroundPresets::Preset {QStringLiteral("Midnight"), QStringLiteral("#0D0F1F")}));
    EXPECT_EQ(presets.last(), (BackgroundPresets::Preset {QStringLiteral("Teal Dusk"), QStringLiteral("#0A1E22")}));
    // Each preset must pass the same parser a stored background goes through, or choosing it would
    // give the fallback colour.
    for (const auto& preset : presets)
        EXPECT_TRUE(ColorHelpers::fromHex(preset.hex)) << preset.name.toStdString();
}

} // namespace
