/*
 * Paints a generic night scene from the palette of the given scene id, with two glows in the
 * accent colour that drift and pulse at unrelated periods.
 */
#include "Wallpapers/Scenes/PlaceholderScene.h"

#include "Render/GradientLayer.h"
#include "Wallpapers/Engine/LiveWallpaper.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPStars.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

void PlaceholderScene::build(WallpaperCanvas& canvas, LiveWallpaperID scene)
{
    const SceneColors colors = sceneColors(scene);
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    canvas.linear({{0.0, colors.top}, {1.0, colors.bottom}}, QPointF(0.5, 0), QPointF(0.5, 1));
    // QColor::rgb() puts an opaque alpha in the top byte; the mask leaves plain 0xRRGGBB, and the
    // glow's strength is passed separately.
    const quint32 accent = colors.accent.rgb() & 0xFFFFFF;
    auto upper = canvas.glow(accent, QPointF(0.72 * w, 0.3 * h), 0.45 * w, 0.4 * h, 0.22);
    wpAnimate(*upper, QStringLiteral("transform.translation.x"), -0.04 * w, 0.04 * w, 40, true);
    auto lower = canvas.glow(accent, QPointF(0.35 * w, 0.8 * h), 0.4 * w, 0.3 * h, 0.14);
    wpAnimate(*lower, QStringLiteral("opacity"), 1.0, 0.4, 23, true, WPAnim::ease(), 0.3);
    WPStars::add(canvas, QRectF(0, 0, w, 0.6 * h), 60, 4, 1.4, 0.6, 0xFFFFFF);
    canvas.grain(0.04f);
}
