#include "Wallpapers/Resolver/LiveWallpaperProviders.h"

#include "Ui/BackgroundProviders.h"
#include "Ui/Palette.h"
#include "Wallpapers/Engine/LiveWallpaper.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include <QObject>

void LiveWallpaperProviders::install(PreferencesStore& prefs, AppState& state)
{
    WallpaperResolver& resolver = WallpaperResolver::shared();
    resolver.track(prefs, state);

    BackgroundProviders& providers = BackgroundProviders::shared();
    providers.setSceneDecider(
        [&resolver](const PreferencesStore&, const AppState&) { return resolver.current().scene; });
    providers.setScenePalette([](LiveWallpaperID scene) -> std::optional<Palette> {
        const SceneColors colors = sceneColors(scene);
        return Palette {colors.top, colors.bottom, colors.accent, colors.text, colors.cardFill};
    });
    providers.setSceneViewFactory([](LiveWallpaperID scene, bool animated, QWidget* parent) -> QWidget* {
        return new LiveWallpaperView(scene, animated, parent);
    });
    // A new decision re-builds the scene of every root view.
    QObject::connect(
        &resolver, &WallpaperResolver::decisionChanged, &providers, [&providers] { providers.notifyChanged(); });
}
