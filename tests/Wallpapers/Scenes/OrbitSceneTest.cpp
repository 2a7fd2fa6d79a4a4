/*
 * Checks that the parts of the orbit scene agree with one another: rings drawn in a tilted plane,
 * planets that follow paths outside that plane's drawing, and conic sweeps masked to a ring. The
 * tilt is worked out a second time by hand, and both the plane's transform and the planets'
 * positions are compared with the same ring points. Expected radii, sizes and periods are listed
 * from the inner ring outwards, so the index ties the tables to the order of the layers.
 */
#include "Wallpapers/Scenes/OrbitScene.h"
#include "Render/GradientLayer.h"
#include "Render/KeyframeAnimation.h"
#include "Render/ShapeLayer.h"
#include "SceneTreeSupport.h"
#include "Wallpapers/Resolver/WallpaperScenes.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

std::shared_ptr<Layer> orbit(const QSizeF& size)
{
    return WallpaperScenes::build(LiveWallpaperID::orbit, size, 1);
}

// The tilted plane: the one layer whose transform is not plain.
const Layer* plane(const Layer& root)
{
    for (const auto& layer : root.sublayers()) {
        if (!layer->affine().isIdentity())
            return layer.get();
    }
    return nullptr;
}

std::vector<const ShapeLayer*> rings(const Layer& plane)
{
    std::vector<const ShapeLayer*> out;
    for (const auto& layer : plane.sublayers()) {
        // Children of the plane that are not shapes are skipped, and the rings keep their tree
        // order, which the radii tables rely on.
        if (const auto* shape = dynamic_cast<const ShapeLayer*>(layer.get()))
            out.push_back(shape);
    }
    return out;
}

// The tilt as written out: squash by one half, then turn by -0.32.
QPointF tilted(const QPointF& c, double px, double py)
{
    const double a = -0.32;
    // The factor of one half applies to py before the turn; the other way round the ellipse would
    // be skewed. For (0, 150) the offset from c is about (23.6, 71.2).
    return c + QPointF(px * std::cos(a) - 0.5 * py * std::sin(a), px * std::sin(a) + 0.5 * py * std::cos(a));
}

} // namespace

TEST(OrbitScene, RingsAlternateAndTheFifthIsDashedFromAngleZero)
{
    struct Case {
        QSizeF size;
        double on;
        double off;
        double lineWidth;
    };
    // The second canvas has u = 0.1. Plain scaling would give dashes of 0.2 and 0.7 and a line of
    // 0.12, so the expected 1, 2 and 0.5 are the minimums.
    for (const Case& c : {Case {QSizeF(1440, 900), 2, 7, 1.2}, Case {QSizeF(144, 90), 1, 2, 0.5}}) {
        const auto root = orbit(c.size);
        const Layer* tiltedPlane = plane(*root);
        ASSERT_TRUE(tiltedPlane);
        const auto circles = rings(*tiltedPlane);
        ASSERT_EQ(circles.size(), 6u);
        const QPointF C = OrbitScene::centre(c.size.width(), c.size.height());
        const double u = c.size.height() / 900;
        const double radii[] = {92, 150, 218, 296, 384, 480};
        for (size_t i = 0; i < 6; ++i) {
            const ShapeLayer& ring = *circles[i];
            EXPECT_NEAR(ring.strokeColor().alphaF(), i % 2 == 0 ? 0.1 : 0.07, 0.003) << i;
            EXPECT_NEAR(ring.lineWidth(), c.lineWidth, 1e-9);
            if (i != 4) {
                EXPECT_TRUE(ring.lineDashPattern().isEmpty()) << i;
                continue;
            }
            EXPECT_EQ(ring.lineDashPattern(), (QVector<qreal> {c.on, c.off}));
            EXPECT_EQ(ring.lineDashPhase(), 0.0);
            // Dashes start at angle 0 and run clockwise on screen: first
            // right of the centre, a quarter later below it.
            const double r = radii[i] * u;
            const QPainterPath& path = ring.path();
            // A dash pattern starts at the first element of the path, so the place and direction
            // of the path fix where the dashes fall. Element 0 is the move and elements 1 to 3 are
            // the first quarter curve, which ends at element 3. At 1440 by 900 that is (1377.6,
            // 450), then (993.6, 834).
            EXPECT_NEAR(path.elementAt(0).x, C.x() + r, 1e-9);
            EXPECT_NEAR(path.elementAt(0).y, C.y(), 1e-9);
            EXPECT_NEAR(path.elementAt(3).x, C.x(), 1e-9);
            EXPECT_NEAR(path.elementAt(3).y, C.y() + r, 1e-9);
        }
    }
}

TEST(OrbitScene, PlanetsRideTheirTiltedRings)
{
    const QSizeF size(1440, 900);
    const auto root = orbit(size);
    const QPointF C = OrbitScene::centre(1440, 900);
    EXPECT_EQ(C, QPointF(993.6, 450));

    // The plane squashes first and turns second.
    const Layer* tiltedPlane = plane(*root);
    ASSERT_TRUE(tiltedPlane);
    const QTransform toRoot = tiltedPlane->presentationAt(0).toParent();
    // One point on each half axis: together they show the squash, the turn and its sign. The
    // points are given relative to C, which the tilt leaves in place.
    for (const QPointF& p : {QPointF(92, 0), QPointF(0, 150), QPointF(-218, 0), QPointF(0, -480)}) {
        const QPointF expected = tilted(C, p.x(), p.y());
        const QPointF actual = toRoot.map(C + p);
        EXPECT_NEAR(actual.x(), expected.x(), 1e-9);
        EXPECT_NEAR(actual.y(), expected.y(), 1e-9);
    }

    const auto planets = SceneTree::animatedBy(*root, QStringLiteral("wp.follow"));
    ASSERT_EQ(planets.size(), 6u);
    const double radii[] = {92, 150, 218, 296, 384, 480};
    // Halo and core keep one ratio, 32 to 7, on all six planets: 2.8 × 32 / 7 = 12.8. A change to
    // one table needs the matching change in the other.
    const double halos[] = {12.8, 19.2, 16, 25.6, 14.4, 20.8};
    const double cores[] = {2.8, 4.2, 3.5, 5.6, 3.15, 4.55};
    const double periods[] = {26, 44, 68, 96, 130, 170};
    for (size_t i = 0; i < 6; ++i) {
        const auto follow
            = std::dynamic_pointer_cast<KeyframeAnimation>(planets[i]->animation(QStringLiteral("wp.follow")));
        ASSERT_TRUE(follow && follow->hasPath());
        EXPECT_EQ(follow->duration(), periods[i]);
        EXPECT_NEAR(planets[i]->bounds().width() / 2, halos[i], 1e-9);
        ASSERT_EQ(planets[i]->sublayers().size(), 1u);
        EXPECT_NEAR(planets[i]->sublayers()[0]->bounds().width() / 2, cores[i], 1e-9);
        // At the start of a lap the planet is at angle 0 of its ring, a
        // quarter lap on at angle 90 degrees (below the centre before the
        // tilt): on the ring the plane draws, in the sweeps' direction.
        const double start = follow->beginTime() + periods[i];
        // One full period after the begin time the planet is at the same phase as at the begin
        // time itself.
        const QPointF at0 = planets[i]->presentationAt(start).position;
        const QPointF atQuarter = planets[i]->presentationAt(start + periods[i] / 4).position;
        const QPointF ring0 = toRoot.map(C + QPointF(radii[i], 0));
        const QPointF ringQuarter = toRoot.map(C + QPointF(0, radii[i]));
        EXPECT_NEAR(at0.x(), ring0.x(), 0.01) << i;
        EXPECT_NEAR(at0.y(), ring0.y(), 0.01) << i;
        // Paced along an ellipse, a quarter of the time is a quarter of the
        // way round (the ellipse is symmetric).
        EXPECT_NEAR(atQuarter.x(), ringQuarter.x(), 0.5) << i;
        EXPECT_NEAR(atQuarter.y(), ringQuarter.y(), 0.5) << i;
    }
}

TEST(OrbitScene, SweepsTurnClockwiseFromFixedPhases)
{
    const auto root = orbit(QSizeF(1440, 900));
    const auto arcs = SceneTree::find<GradientLayer>(
        *root, [](const GradientLayer& layer) { return layer.type() == GradientLayer::Type::conic; });
    ASSERT_EQ(arcs.size(), 3u);
    const double begins[] = {-14.6, -53.8, -137};
    // These are the periods of the planets on the same rings: 218 takes 68 s, 296 takes 96 s and
    // 480 takes 170 s. A sweep therefore keeps pace with its planet, and the two tables have to
    // change together.
    const double durations[] = {68, 96, 170};
    const double rings[] = {218, 296, 480};
    for (size_t i = 0; i < 3; ++i) {
        const auto turn = arcs[i]->animation(QStringLiteral("wp.transform.rotation.z"));
        ASSERT_TRUE(turn);
        // A begin time before zero sets the phase at time 0: the first sweep is then 14.6 of 68 s,
        // about 21 %, into its turn.
        EXPECT_NEAR(turn->beginTime(), begins[i], 1e-9);
        EXPECT_EQ(turn->duration(), durations[i]);
        EXPECT_FALSE(turn->autoreverses());
        // Growing angles turn clockwise on screen, the way the planets go.
        EXPECT_GT(arcs[i]->presentationAt(turn->beginTime() + 1).rotation, 0);
        EXPECT_LE(arcs[i]->contentsScale(), 1.0);
        // Only a band round its ring shows the arc.
        const Layer* container = arcs[i]->superlayer();
        ASSERT_TRUE(container->mask());
        const double pad = 6;
        // The container is a square round the ring, 448 points wide for the radius 218. The pad of
        // 6 leaves room for the outer half of the mask's 2.4 point stroke.
        EXPECT_EQ(container->bounds().size(), QSizeF(2 * (rings[i] + pad), 2 * (rings[i] + pad)));
        const auto* mask = dynamic_cast<const ShapeLayer*>(container->mask().get());
        ASSERT_TRUE(mask);
        // The mask has to be a bare stroke. With a visible fill it would let the whole disc of the
        // conic gradient through, not a thin arc.
        EXPECT_FALSE(mask->fillColor().isValid() && mask->fillColor().alpha() > 0);
        EXPECT_NEAR(mask->lineWidth(), 2.4, 1e-9);
    }
}

TEST(OrbitScene, TinyCanvasKeepsMinimumSizes)
{
    const auto root = orbit(QSizeF(144, 90));
    for (const Layer* planet : SceneTree::animatedBy(*root, QStringLiteral("wp.follow"))) {
        // At u = 0.1 the halos would shrink to between 1.28 and 2.56 and the cores to between 0.28
        // and 0.56. All lie below the minimums, so the six planets end up the same size, still at
        // 32 to 7.
        EXPECT_NEAR(planet->bounds().width() / 2, 3.84, 1e-9);
        EXPECT_NEAR(planet->sublayers()[0]->bounds().width() / 2, 0.84, 1e-9);
    }
}
