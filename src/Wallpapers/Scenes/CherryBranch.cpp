/*
 * Builds the cherry branch from a few control points given as fractions of the canvas. curve
 * smooths them into a polyline, tapered turns that into a filled ribbon of wood, and the same
 * polylines then supply the places for the blossoms. Buds and flowers are gathered into a handful
 * of paths, one per colour or part, rather than a layer per flower. Everything hangs from one
 * holder layer, so a single rotation sways it as a whole.
 */
#include "Wallpapers/Scenes/CherryBranch.h"

#include "Render/Layer.h"
#include "Render/ShapeLayer.h"
#include "Wallpapers/Engine/WPAnim.h"
#include "Wallpapers/Engine/WPColor.h"
#include "Wallpapers/Engine/WallpaperCanvas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace BloomScene {

namespace {

constexpr quint32 bark = 0x4A2E3C;
// The index matches the petals array in branch, and the colour draw there assumes four entries.
constexpr std::array<quint32, 4> blossomColours {0xFBD3DE, 0xF8C0D0, 0xFCE2E9, 0xF4AFC4};

void addCircle(QPainterPath& path, const QPointF& centre, double radius)
{
    path.addEllipse(QRectF(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius));
}

} // namespace

// The result passes through every control point. A segment leaves out its own end, which the next
// one supplies as its start, so only the very last point is added separately. Five controls give
// 33 points and three give 17; a single point comes back alone.
std::vector<QPointF> curve(const std::vector<QPointF>& points)
{
    std::vector<QPointF> result;
    // Without this return, size() - 1 would wrap round to a huge number on an empty list.
    if (points.empty())
        return result;
    const size_t m = points.size() - 1;
    for (size_t i = 0; i < m; ++i) {
        // The ends have no outer neighbour, so the end point itself stands in for it here and in
        // p3.
        const QPointF& p0 = points[i == 0 ? 0 : i - 1];
        const QPointF& p1 = points[i];
        const QPointF& p2 = points[i + 1];
        const QPointF& p3 = points[std::min(i + 2, m)];
        for (int j = 0; j < 8; ++j) {
            const double t = j / 8.0;
            const double t2 = t * t;
            const double t3 = t2 * t;
            // At t = 0 this is exactly p1; at t = 0.5 it is (9 p1 + 9 p2 - p0 - p3) / 16.
            result.push_back(0.5
                * (2 * p1 + (p2 - p0) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (3 * p1 - p0 - 3 * p2 + p3) * t3));
        }
    }
    result.push_back(points[m]);
    return result;
}

// Moves each point half the local width to both sides along the normal. An empty list gives an
// empty path.
QPainterPath tapered(const std::vector<QPointF>& points, double from, double to)
{
    QPainterPath path;
    const size_t n = points.size();
    if (n == 0)
        return path;
    std::vector<QPointF> left;
    std::vector<QPointF> right;
    for (size_t i = 0; i < n; ++i) {
        // The direction runs from the previous to the next point, which smooths the edge at bends.
        // At the two ends the point itself replaces the missing neighbour.
        const QPointF d = points[std::min(i + 1, n - 1)] - points[i == 0 ? 0 : i - 1];
        // The floor prevents a division by zero when neighbours coincide. The normal is then zero
        // and the ribbon narrows to the point itself.
        const double length = std::max(std::hypot(d.x(), d.y()), 0.0001);
        const QPointF normal(-d.y() / length, d.x() / length);
        // For a width from 20 to 4 over 33 points, half is 10 at the start, 6 at index 16 and 2 at
        // the end. The inner max keeps a single point from dividing by zero.
        const double half = 0.5 * (from + (to - from) * double(i) / double(std::max<size_t>(n - 1, 1)));
        left.push_back(points[i] + normal * half);
        right.push_back(points[i] - normal * half);
    }
    path.moveTo(left.front());
    for (size_t i = 1; i < n; ++i)
        path.lineTo(left[i]);
    // Backwards, so the outline goes round the ribbon instead of crossing from one end to the
    // other.
    for (auto it = right.rbegin(); it != right.rend(); ++it)
        path.lineTo(*it);
    path.closeSubpath();
    return path;
}

void branch(WallpaperCanvas& canvas)
{
    const double w = canvas.size().width();
    const double h = canvas.size().height();
    const double u = canvas.u();
    SceneRNG& rng = canvas.rng();

    auto holder = std::make_shared<Layer>();
    holder->setFrame(QRectF(0, 0, w, h));
    holder->setContentsScale(canvas.scale());
    canvas.root()->addSublayer(holder);
    // The whole branch turns about the top-right corner.
    holder->setAnchorPoint(QPointF(1, 0));
    // Puts the new anchor on the canvas corner, so the holder still covers the canvas exactly.
    holder->setPosition(QPointF(w, 0));
    // About 0.7 degrees each way: a blossom 1000 points from the corner moves some 12 points to
    // either side.
    wpAnimate(*holder, "transform.rotation.z", -0.012, 0.012, 9.5, true);

    auto at = [&](double x, double y) { return QPointF(x * w, y * h); };
    // Starts at 1.03 w, beyond the right edge, so the cut end of the limb is out of sight.
    const std::vector<QPointF> limb = curve({at(1.03, 0), at(0.92, 0.1), at(0.8, 0.14), at(0.68, 0.2), at(0.6, 0.21)});
    canvas.shape(
        tapered(limb, std::max(20 * u, 2.0), std::max(4 * u, 0.6)), wpColor(bark), std::nullopt, 1.0, holder.get());

    // Every twig starts next to the limb, so its thick end merges with the wood.
    const std::array<std::array<QPointF, 3>, 4> twigControls {{
        {at(0.90, 0.11), at(0.86, 0.20), at(0.84, 0.28)},
        {at(0.78, 0.15), at(0.74, 0.09), at(0.70, 0.06)},
        {at(0.70, 0.19), at(0.66, 0.27), at(0.65, 0.31)},
        {at(0.97, 0.05), at(0.99, 0.15), at(1.02, 0.22)},
    }};
    std::vector<std::vector<QPointF>> twigs;
    for (const auto& controls : twigControls) {
        twigs.push_back(curve(std::vector<QPointF>(controls.begin(), controls.end())));
        canvas.shape(tapered(twigs.back(), std::max(7 * u, 0.9), std::max(2 * u, 0.4)), wpColor(bark), std::nullopt,
            1.0, holder.get());
    }

    // Blossoms sit on every third point of the limb that is on screen and
    // at a third, two thirds and the tip of each twig.
    std::vector<QPointF> anchors;
    for (size_t i = 0; i < limb.size(); ++i) {
        if (i % 3 == 1 && limb[i].x() < w)
            anchors.push_back(limb[i]);
    }
    for (const auto& twig : twigs) {
        const size_t n = twig.size();
        // For the 17 points of a twig these are the indices 5, 11 and 16.
        for (const size_t index : {n / 3, 2 * n / 3, n - 1})
            anchors.push_back(twig[index]);
    }

    QPainterPath buds;
    std::array<QPainterPath, 4> petals;
    QPainterPath centres;
    QPainterPath stamens;
    for (const QPointF& anchor : anchors) {
        // Gives 3 to 5 blossoms: a draw of 0 makes 3, one of 0.99 makes 5.
        const int count = int(std::floor(3 + 3 * rng.unit()));
        for (int b = 0; b < count; ++b) {
            // One-sided offsets: about half the blossoms sit on the anchor.
            const double x = anchor.x() + std::max(0.0, u * rng.range(-20, 20));
            const double y = anchor.y() + std::max(0.0, u * rng.range(-16, 16));
            // A bud uses fewer draws than a flower, so a change to this chance alters everything
            // drawn from the generator afterwards, including the falling petals.
            if (rng.unit() < 0.25) {
                const double radius = std::max(0.8, u * rng.range(3, 4.5));
                buds.addEllipse(QRectF(x - radius, y - radius * 1.3, 2 * radius, 2.6 * radius));
                continue;
            }
            const double size = std::max(1.5, u * rng.range(11, 18));
            const double theta = rng.range(0, 1.3);
            // A draw of 0.7 gives 2.8 and so colour 2. The remainder keeps the index in range even
            // for a draw of exactly 1.
            const auto colour = size_t(int(std::floor(4 * rng.unit())) % 4);
            for (int k = 0; k < 5; ++k) {
                const double angle = theta + k * 2 * std::numbers::pi / 5;
                // The centre distance of 0.52 and the radius of 0.48 add up to 1, so petals reach
                // exactly size from the middle. Neighbouring centres are about 0.61 size apart, so
                // the circles overlap.
                addCircle(petals[colour], QPointF(x + 0.52 * size * std::cos(angle), y + 0.52 * size * std::sin(angle)),
                    0.48 * size);
            }
            addCircle(centres, QPointF(x, y), 0.45 * size);
            addCircle(stamens, QPointF(x, y), 0.2 * size);
        }
    }

    // Order matters from here on: petals cover buds, and centres and stamens lie on top of the
    // petals.
    canvas.shape(buds, wpColor(0xEE8AA8), std::nullopt, 1.0, holder.get());
    for (size_t c = 0; c < petals.size(); ++c) {
        auto layer = canvas.shape(petals[c], wpColor(blossomColours[c]), wpColor(0xE58BA6, 0.45), 1.0, holder.get());
        // Finer than the primitive's floor on small screens.
        layer->setLineWidth(std::max(0.3, 0.8 * u));
    }
    canvas.shape(centres, wpColor(0xFFFFFF, 0.3), std::nullopt, 1.0, holder.get());
    canvas.shape(stamens, wpColor(0xD9577E), std::nullopt, 1.0, holder.get());
}

} // namespace BloomScene
