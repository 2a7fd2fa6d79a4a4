/*
 * Scatters random stars over a rectangle and deals them into groups, each drawn as one shape with
 * one pulsing opacity, so animations grow with the groups and not with the stars. The largest
 * stars also get a halo that pulses on its own. Everything hangs under one container layer. The
 * draws come from the canvas's shared generator, so changing their number or order changes these
 * stars and whatever is drawn from it afterwards.
 */
#include "Wallpapers/Engine/WPStars.h"

#include "Render/GradientLayer.h"
#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <vector>

namespace WPStars {

namespace {
struct Star {
    double x;
    double y;
    double radius;
};
} // namespace

void add(WallpaperCanvas& canvas, const QRectF& rect, int count, int groups, double topBias, double brightness,
    quint32 tint, const KeepFunction& avoid, Layer* parent)
{
    groups = std::max(groups, 1);
    SceneRNG& rng = canvas.rng();
    const double u = canvas.u();
    // Detail 0.5 and count 200 make 100 attempts; count 20 would make 10 and is raised to 24.
    // Rejected attempts are not repeated, so fewer stars may appear.
    const long long n = std::max<long long>(std::llround(canvas.detail() * count), 24);

    std::vector<std::vector<Star>> dealt(static_cast<size_t>(groups));
    std::vector<QPointF> bright;
    for (long long j = 0; j < n; ++j) {
        const double x = rect.x() + rect.width() * rng.unit();
        // A topBias above 1 crowds the stars towards the top: with 2, a draw of 0.5 lands a
        // quarter of the way down. 1 spreads them evenly.
        const double y = rect.y() + std::pow(rng.unit(), topBias) * rect.height();
        if (avoid) {
            // The function returns the chance to keep a star: 1 always keeps it, as p stays below
            // 1. This draw happens only when a function is given, and a rejected star skips its
            // two size draws, so the positions after it change too.
            const double p = rng.unit();
            if (avoid(QPointF(x, y)) < p)
                continue;
        }
        const double c = rng.unit();
        const double f = rng.unit();
        double radius;
        // About 72% of the stars are small, 23% medium and 5% large. The lower limits keep them
        // from shrinking away on a low canvas, where u is small.
        if (c < 0.72) {
            radius = std::max(0.35, u * (0.45 + (0.8 - 0.45) * f));
        } else if (c < 0.95) {
            radius = std::max(0.45, u * (0.85 + (1.25 - 0.85) * f));
        } else {
            radius = std::max(0.55, u * (1.3 + (1.8 - 1.3) * f));
            bright.emplace_back(x, y);
        }
        // j counts rejected attempts too, so groups can differ in size or stay empty.
        dealt[size_t(j % groups)].push_back({x, y, radius});
    }

    auto container = std::make_shared<Layer>();
    container->setFrame(QRectF(QPointF(0, 0), canvas.size()));
    container->setContentsScale(canvas.scale());
    (parent ? *parent : *canvas.root()).addSublayer(container);

    for (int k = 0; k < groups; ++k) {
        const auto& stars = dealt[size_t(k)];
        if (stars.empty())
            continue;
        const double alpha = std::min(rng.range(0.7, 1.0) * brightness, 1.0);
        QPainterPath path;
        for (const Star& star : stars)
            path.addEllipse(QRectF(star.x - star.radius, star.y - star.radius, 2 * star.radius, 2 * star.radius));
        auto shape = canvas.shape(path, wpColor(tint, alpha), std::nullopt, 1.0, container.get());
        shape->setRenderHint(Layer::RenderHint::sprites);
        const double to = rng.range(0.25, 0.55);
        const double duration = rng.range(2.6, 7.5);
        // Four groups get phases 0, 0.25, 0.5 and 0.75, which spreads their starts over the cycle.
        wpAnimate(*shape, "opacity", 1.0, to, duration, true, WPAnim::ease(), double(k) / groups);
    }

    if (bright.empty())
        return;
    const double r = std::max(7 * u, 1.2);
    for (const QPointF& at : bright) {
        auto halo = canvas.glow(tint, at, r, r, brightness * 0.35, 0.0, container.get());
        const double duration = rng.range(3.0, 8.0);
        const double phase = rng.unit();
        wpAnimate(*halo, "opacity", 1.0, 0.4, duration, true, WPAnim::ease(), phase);
    }
}

} // namespace WPStars
