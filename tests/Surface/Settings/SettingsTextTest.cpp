#include "Surface/Settings/SettingsText.h"
#include "support/SettingsPalettes.h"

#include <QWidget>
#include <gtest/gtest.h>

// Every tone of settings text, secondary and tertiary lines and accent
// links included, reads at 4.5:1 on the window and its cards, in light and
// dark themes alike.
TEST(SettingsText, EveryToneReadsInEveryTheme)
{
    using Tone = SettingsStyle::Tone;
    for (const NamedSettingsPalette& theme : settingsPalettes()) {
        QWidget pane;
        pane.setPalette(theme.palette);
        for (const auto& [name, tone] : {std::pair {"primary", Tone::primary}, std::pair {"secondary", Tone::secondary},
                 std::pair {"tertiary", Tone::tertiary}, std::pair {"accent", Tone::accent}}) {
            SettingsText text(QStringLiteral("A line"), 11, QFont::Light, tone, &pane);
            const QColor shown = drawnTextColour(&text);
            EXPECT_GE(worstSettingsContrast(shown, theme.palette), 4.5)
                << qPrintable(theme.name) << ", " << name << ": " << qPrintable(ColorHelpers::hexString(shown))
                << " at " << shown.alphaF();
        }
        // The tones still step down: a quieter line is no louder.
        SettingsText primary(QString(), 11, QFont::Normal, Tone::primary, &pane);
        SettingsText secondary(QString(), 11, QFont::Normal, Tone::secondary, &pane);
        EXPECT_LE(drawnTextColour(&secondary).alphaF(), drawnTextColour(&primary).alphaF()) << qPrintable(theme.name);
    }
}
