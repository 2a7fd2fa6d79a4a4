/*
 * Maps a scene identifier to a seed and a drawing function and runs the two together into a layer
 * tree. build() seeds a new canvas from the identifier's text, lets the scene's function add its
 * layers, and returns the root. The canvas ends with that call, while the shared pointer keeps the
 * tree alive.
 */
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include "Render/Layer.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"
#include "Wallpapers/Scenes/AuroraScene.h"
#include "Wallpapers/Scenes/BloomScene.h"
#include "Wallpapers/Scenes/BreatheScene.h"
#include "Wallpapers/Scenes/DunesScene.h"
#include "Wallpapers/Scenes/FirefliesScene.h"
#include "Wallpapers/Scenes/JelliesScene.h"
#include "Wallpapers/Scenes/LumenScene.h"
#include "Wallpapers/Scenes/MistScene.h"
#include "Wallpapers/Scenes/NightfallScene.h"
#include "Wallpapers/Scenes/OrbitScene.h"
#include "Wallpapers/Scenes/RainScene.h"
#include "Wallpapers/Scenes/RippleScene.h"
#include "Wallpapers/Scenes/SnowfallScene.h"
#include "Wallpapers/Scenes/TideScene.h"

namespace WallpaperScenes {

quint64 seed(LiveWallpaperID scene)
{
    // The product wraps modulo 2^64, which unsigned arithmetic guarantees and the hash relies on.
    // Changing a scene's raw value changes its seed, and with it the random numbers its canvas
    // hands out.
    quint64 h = 0xCBF29CE484222325ULL;
    for (const char32_t scalar : rawValue(scene).toUcs4()) {
        h ^= quint64(scalar);
        h *= 0x100000001B3ULL;
    }
    return h;
}

Builder builder(LiveWallpaperID scene)
{
    // Leaving out a default label lets compilers that check enum switches point out a newly added
    // scene without a case.
    switch (scene) {
    case LiveWallpaperID::aurora:
        return AuroraScene::build;
    case LiveWallpaperID::lumen:
        return LumenScene::build;
    case LiveWallpaperID::tide:
        return TideScene::build;
    case LiveWallpaperID::dunes:
        return DunesScene::build;
    case LiveWallpaperID::nightfall:
        return NightfallScene::build;
    case LiveWallpaperID::fireflies:
        return FirefliesScene::build;
    case LiveWallpaperID::snowfall:
        return SnowfallScene::build;
    case LiveWallpaperID::ripple:
        return RippleScene::build;
    case LiveWallpaperID::orbit:
        return OrbitScene::build;
    case LiveWallpaperID::bloom:
        return BloomScene::build;
    case LiveWallpaperID::breathe:
        return BreatheScene::build;
    case LiveWallpaperID::jellies:
        return JelliesScene::build;
    case LiveWallpaperID::mist:
        return MistScene::build;
    case LiveWallpaperID::rain:
        return RainScene::build;
    }
    // A value outside the list (a damaged setting cast through) shows the
    // first scene rather than nothing.
    return AuroraScene::build;
}

std::shared_ptr<Layer> build(LiveWallpaperID scene, const QSizeF& size, double scale)
{
    WallpaperCanvas canvas(size, scale, seed(scene));
    builder(scene)(canvas);
    return canvas.root();
}

} // namespace WallpaperScenes
