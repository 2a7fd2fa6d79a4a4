#pragma once

#include "Core/LiveWallpaperID.h"
#include "Platform/Defaults.h"
#include "Platform/NotificationCenter.h"
#include "State/AppState.h"
#include "State/PreferencesStore.h"
#include "Ui/BackgroundPresets.h"
#include "Ui/BackgroundProviders.h"
#include "Ui/Palette.h"
#include "Wallpapers/Engine/LiveWallpaper.h"

#include <QList>
#include <QString>

struct NamedPalette {
    QString name;
    Palette palette;
};

// The palettes widgets are drawn with: every scene's (the default scene
// among them), every solid preset's, and the transparent mode's over its
// default colour and each preset, with Focus on and off.
inline QList<NamedPalette> wallpaperPalettes()
{
    QList<NamedPalette> all;
    for (const LiveWallpaperID scene : allCasesOf<LiveWallpaperID>()) {
        const SceneColors c = sceneColors(scene);
        all.append(
            {QStringLiteral("scene ") + rawValue(scene), Palette {c.top, c.bottom, c.accent, c.text, c.cardFill}});
    }
    Defaults defaults {QString()};
    NotificationCenter center;
    PreferencesStore prefs {defaults, center};
    AppState state;
    BackgroundProviders providers;
    QList<std::optional<QString>> hexes {std::nullopt};
    for (const BackgroundPresets::Preset& preset : BackgroundPresets::all())
        hexes.append(preset.hex);
    for (const BackgroundMode mode : {BackgroundMode::solid, BackgroundMode::transparent}) {
        prefs.setBackgroundMode(mode);
        for (const FocusState focus : {FocusState::off, FocusState::on}) {
            state.setFocus(focus);
            for (const std::optional<QString>& hex : hexes) {
                prefs.setBackgroundHex(hex);
                const QString name = QString::fromLatin1(mode == BackgroundMode::solid ? "solid " : "transparent ")
                    + hex.value_or(QStringLiteral("default")) + (focus == FocusState::on ? " in Focus" : "");
                all.append({name, Palette::resolve(prefs, state, providers)});
            }
        }
    }
    for (const double fraction : {0.0, 0.5, 1.0})
        all.append({QStringLiteral("auto at daylight %1").arg(fraction), Palette::forMood(fraction, FocusState::off)});
    return all;
}
