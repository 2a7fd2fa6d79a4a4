/*
 * Traces a tree from its tip down the right side, across the trunk and back up the left.
 */
#include "Wallpapers/Scenes/PineSilhouette.h"

#include "Wallpapers/SceneRNG.h"

#include <array>

namespace FirefliesScene {

void pine(QPainterPath& path, double x, double ground, double height, SceneRNG& rng)
{
    const double halfWidth = height * rng.range(0.2, 0.27);
    const double tip = ground - height;

    struct Tier {
        double y;
        double spread;
    };
    std::array<Tier, 5> tiers {};
    for (int k = 1; k <= 5; ++k) {
        // The lowest tier lies at 92 % of the height, which leaves the last 8 % for the trunk.
        const double y = tip + 0.92 * height * k / 5.0;
        const double spread = halfWidth * (0.25 + 0.75 * k / 5.0) * rng.range(0.85, 1.1);
        tiers[size_t(k - 1)] = {y, spread};
    }

    path.moveTo(x, tip);
    for (const Tier& tier : tiers) {
        path.lineTo(x + tier.spread, tier.y);
        path.lineTo(x + 0.55 * tier.spread, tier.y - 0.06 * height);
    }
    path.lineTo(x + 0.08 * halfWidth, ground);
    path.lineTo(x - 0.08 * halfWidth, ground);
    // Walks the tiers backwards, since the outline now climbs, and reuses their spreads so both
    // sides match.
    for (auto it = tiers.rbegin(); it != tiers.rend(); ++it) {
        path.lineTo(x - 0.55 * it->spread, it->y - 0.06 * height);
        path.lineTo(x - it->spread, it->y);
    }
    path.closeSubpath();
}

} // namespace FirefliesScene
