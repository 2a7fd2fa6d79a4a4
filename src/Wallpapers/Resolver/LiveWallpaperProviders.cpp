/*
 * Wires the resolver to the root views. The resolver starts tracking the settings and the model,
 * and callbacks installed in the providers read its current decision, turn a scene's colours into
 * a palette, and create or update scene widgets. A changed decision travels back as a provider
 * notification. The decider holds the resolver by reference, so the resolver must outlive its use.
 */
#include "Wallpapers/Resolver/LiveWallpaperProviders.h"

#include "Ui/BackgroundProviders.h"
#include "Ui/Palette.h"
#include "Wallpapers/Engine/LiveWallpaper.h"
#include "Wallpapers/Engine/LiveWallpaperView.h"
#include "Wallpapers/Engine/SceneStillView.h"
#include "Wallpapers/Resolver/WallpaperResolver.h"

#include <QObject>

void LiveWallpaperProviders::install(PreferencesStore& prefs, AppState& state, WallpaperResolver& resolver,
    BackgroundProviders& providers, const LiveWallpaperView::Environment& views)
{
    // Tracking decides once right away, before the connection below exists, so that first decision
    // sends no notification through it.
    resolver.track(prefs, state);
    providers.setSceneDecider(
        [&resolver](const PreferencesStore&, const AppState&) { return resolver.current().scene; });
    providers.setScenePalette([](LiveWallpaperID scene) -> std::optional<Palette> {
        const SceneColors colors = sceneColors(scene);
        return Palette {colors.top, colors.bottom, colors.accent, colors.text, colors.cardFill};
    });
    providers.setSceneViewFactory([views](LiveWallpaperID scene, bool animated, QWidget* parent) -> QWidget* {
        return new LiveWallpaperView(scene, animated, views, parent);
    });
    providers.setSceneStillFactory([clock = views.clock](LiveWallpaperID scene, QWidget* parent) -> QWidget* {
        return new SceneStillView(scene, *clock, parent);
    });
    providers.setSceneViewUpdater([](QWidget* view, LiveWallpaperID scene, bool animated) {
        auto* live = qobject_cast<LiveWallpaperView*>(view);
        // False tells the caller that the widget is of another kind and was left untouched.
        if (!live)
            return false;
        // The scene first, then the motion: a new scene shown still fades in
        // at its own still frame.
        live->setWallpaper(scene);
        live->setAnimated(animated);
        return true;
    });
    // A new decision hands the new scene to every root view.
    QObject::connect(
        &resolver, &WallpaperResolver::decisionChanged, &providers, [&providers] { providers.notifyChanged(); });
}
