/*
 * Turns a wallpaper's id into a finished layer tree. build() makes a canvas with the id's own
 * seed, lets the builder chosen for that id fill it, and hands back the root layer.
 */
#include "Wallpapers/WallpaperScenes.h"

#include "Render/Layer.h"
#include "Wallpapers/PlaceholderScene.h"
#include "Wallpapers/Scenes/MistScene.h"
#include "Wallpapers/Scenes/NightfallScene.h"
#include "Wallpapers/Scenes/OrbitScene.h"
#include "Wallpapers/Scenes/RainScene.h"
#include "Wallpapers/Scenes/RippleScene.h"
#include "Wallpapers/Scenes/SnowfallScene.h"
#include "Wallpapers/Scenes/TideScene.h"
#include "Wallpapers/WallpaperCanvas.h"

namespace WallpaperScenes {

// A 64-bit FNV-1a hash, taken over the code points of the id's raw value and not over bytes; the
// product wraps modulo 2^64. The seed rests on that text alone, so it is the same on every run,
// and changing a raw value changes the scene's seed.
quint64 seed(LiveWallpaperID scene)
{
    quint64 h = 0xCBF29CE484222325ULL;
    for (const char32_t scalar : rawValue(scene).toUcs4()) {
        h ^= quint64(scalar);
        h *= 0x100000001B3ULL;
    }
    return h;
}

// Only picks the function; nothing is drawn until the caller runs it on a canvas. The lambdas fix
// the id that PlaceholderScene::build takes as a second argument.
Builder builder(LiveWallpaperID scene)
{
    // Each scene gets its own builder here as it is written; until then it
    // shows the placeholder in its own colours.
    switch (scene) {
    case LiveWallpaperID::aurora:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::aurora); };
    case LiveWallpaperID::lumen:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::lumen); };
    case LiveWallpaperID::tide:
        return TideScene::build;
    case LiveWallpaperID::dunes:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::dunes); };
    case LiveWallpaperID::nightfall:
        return NightfallScene::build;
    case LiveWallpaperID::fireflies:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::fireflies); };
    case LiveWallpaperID::snowfall:
        return SnowfallScene::build;
    case LiveWallpaperID::ripple:
        return RippleScene::build;
    case LiveWallpaperID::orbit:
        return OrbitScene::build;
    case LiveWallpaperID::bloom:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::bloom); };
    case LiveWallpaperID::breathe:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::breathe); };
    case LiveWallpaperID::jellies:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::jellies); };
    case LiveWallpaperID::mist:
        return MistScene::build;
    case LiveWallpaperID::rain:
        return RainScene::build;
    }
    // Reached when the value matches no case, so the caller still gets something it can call.
    return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::aurora); };
}

// The canvas ends with this call while the returned pointer keeps the root alive, so a scene must
// not leave a reference to the canvas in its layers.
std::shared_ptr<Layer> build(LiveWallpaperID scene, const QSizeF& size, double scale)
{
    WallpaperCanvas canvas(size, scale, seed(scene));
    builder(scene)(canvas);
    return canvas.root();
}

} // namespace WallpaperScenes
