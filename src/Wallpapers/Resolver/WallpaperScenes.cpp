#include "Wallpapers/Resolver/WallpaperScenes.h"

#include "Render/Layer.h"
#include "Wallpapers/Scenes/PlaceholderScene.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

namespace WallpaperScenes {

quint64 seed(LiveWallpaperID scene)
{
    quint64 h = 0xCBF29CE484222325ULL;
    for (const char32_t scalar : rawValue(scene).toUcs4()) {
        h ^= quint64(scalar);
        h *= 0x100000001B3ULL;
    }
    return h;
}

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
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::tide); };
    case LiveWallpaperID::dunes:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::dunes); };
    case LiveWallpaperID::nightfall:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::nightfall); };
    case LiveWallpaperID::fireflies:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::fireflies); };
    case LiveWallpaperID::snowfall:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::snowfall); };
    case LiveWallpaperID::ripple:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::ripple); };
    case LiveWallpaperID::orbit:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::orbit); };
    case LiveWallpaperID::bloom:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::bloom); };
    case LiveWallpaperID::breathe:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::breathe); };
    case LiveWallpaperID::jellies:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::jellies); };
    case LiveWallpaperID::mist:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::mist); };
    case LiveWallpaperID::rain:
        return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::rain); };
    }
    return [](WallpaperCanvas& c) { PlaceholderScene::build(c, LiveWallpaperID::aurora); };
}

std::shared_ptr<Layer> build(LiveWallpaperID scene, const QSizeF& size, double scale)
{
    WallpaperCanvas canvas(size, scale, seed(scene));
    builder(scene)(canvas);
    return canvas.root();
}

} // namespace WallpaperScenes
