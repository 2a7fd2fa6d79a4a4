/*
 * Builds the pet's geometry from a pose and checks it against numbers worked out from the origin,
 * the unit and the species. The rig tests start from a standing frame, change a field or two where
 * needed and build again; they share no state beyond the constants. Outlines and points such as
 * the eye come out in pixels with y growing downward, while poses and paw positions stay in units.
 * The last two tests feed small point lists straight to the outline helpers.
 */
#include "Features/Pet/PetRig.h"
#include "Features/Pet/PetFrame.h"
#include "Features/Pet/PetOutline.h"
#include "Features/Pet/PetPoseLibrary.h"
#include "Features/Pet/PetSpecies.h"

#include <QPainterPath>
#include <gtest/gtest.h>

namespace {

const QPointF kOrigin(150, 140);
constexpr double kUnit = 84;

PetFrame standingFrame(PetKind kind)
{
    PetFrame frame;
    frame.pose = PetPoseLibrary(kind).pose(PetPoseID::stand);
    // The list takes one bend per tail segment, and that number comes from the species, so a frame
    // made for one kind may not fit another.
    frame.tailBend.assign(size_t(PetSpecies::of(kind).tailSegments), 0.0);
    return frame;
}

PetParts build(PetKind kind, const PetFrame& frame)
{
    return PetRig::build(PetSpecies::of(kind), frame, kOrigin, kUnit);
}

// Every subpath ends where it began.
bool closed(const QPainterPath& path)
{
    // An empty path counts as not closed; the turtle's near ear relies on this below.
    if (path.isEmpty())
        return false;
    QPointF start;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element e = path.elementAt(i);
        if (e.isMoveTo()) {
            // A move opens a new subpath, so the point before it must close the previous one. With
            // subpaths starting at (0, 0) and (5, 5), the element before the second move has to be
            // (0, 0) again.
            if (i > 0 && QPointF(path.elementAt(i - 1)) != start)
                return false;
            start = e;
        }
    }
    // No move follows the last subpath, so its end is checked separately.
    return QPointF(path.elementAt(path.elementCount() - 1)) == start;
}

TEST(PetRig, EveryKindBuildsClosedOutlinesWithinItsBounds)
{
    for (PetKind kind : allCasesOf<PetKind>()) {
        const PetParts parts = build(kind, standingFrame(kind));
        const QPainterPath* outlines[] = {&parts.farFront, &parts.farHind, &parts.nearFront, &parts.nearHind,
            &parts.tail, &parts.torso, &parts.neck, &parts.head, &parts.underside, &parts.undersideCore};
        for (const QPainterPath* path : outlines)
            EXPECT_TRUE(closed(*path)) << qPrintable(rawValue(kind));
        EXPECT_EQ(closed(parts.earNear), kind != PetKind::turtle) << qPrintable(rawValue(kind));
        EXPECT_EQ(parts.paws.size(), 4u);
        EXPECT_EQ(parts.stripes.size(), 6u);
        EXPECT_EQ(parts.socks.size(), kind == PetKind::fox ? 4u : 0u);
        EXPECT_EQ(parts.scutes.isEmpty(), kind != PetKind::turtle);
        EXPECT_EQ(parts.faceCenter.has_value(), kind == PetKind::monkey);

        // The bounds hold the body and the head, the ground is the origin's
        // line and nothing but the paws reaches below it.
        EXPECT_LT(parts.minX, parts.hip.x());
        // The frame faces right, which is why the hip is held against the left edge and the
        // shoulder against the right one.
        EXPECT_GT(parts.maxX, parts.shoulder.x());
        EXPECT_GE(parts.maxX + 1, parts.head.boundingRect().right()) << qPrintable(rawValue(kind));
        EXPECT_LE(parts.topY, parts.torso.boundingRect().top() + 0.5) << qPrintable(rawValue(kind));
        EXPECT_EQ(parts.groundY, kOrigin.y());
        // Half a unit is 42 pixels, so the torso's lower edge may lie between y 98 and 182.
        EXPECT_NEAR(parts.torso.boundingRect().bottom(), kOrigin.y(), 0.5 * kUnit) << qPrintable(rawValue(kind));
        // The eye sits inside the head, in front of the neck's top.
        EXPECT_TRUE(parts.head.contains(parts.eye)) << qPrintable(rawValue(kind));
        EXPECT_GT(parts.eye.x(), parts.atlas.x()) << qPrintable(rawValue(kind));
        EXPECT_LT(parts.eye.y(), parts.nose.y() + 0.2 * kUnit) << qPrintable(rawValue(kind));
    }
}

TEST(PetRig, FacingLeftMirrorsAboutTheOrigin)
{
    PetFrame right = standingFrame(PetKind::dog);
    PetFrame left = right;
    left.facing = -1;
    const PetParts r = build(PetKind::dog, right);
    const PetParts l = build(PetKind::dog, left);
    // A point at x lands at 300 - x: an eye at 200 would move to 100.
    EXPECT_NEAR(l.eye.x(), 2 * kOrigin.x() - r.eye.x(), 1e-9);
    EXPECT_NEAR(l.eye.y(), r.eye.y(), 1e-9);
    // Mirroring turns the old right edge into the new left one, so the two bounds must swap for
    // minX to stay below maxX.
    EXPECT_NEAR(l.minX, 2 * kOrigin.x() - r.maxX, 1e-9);
    EXPECT_LT(l.minX, l.maxX);
    EXPECT_DOUBLE_EQ(l.eyeAngle, -r.eyeAngle);
}

TEST(PetRig, HeadPanClampsAndRevealsTheFarEye)
{
    PetFrame frame = standingFrame(PetKind::cat);
    const PetParts still = build(PetKind::cat, frame);
    EXPECT_EQ(still.farEyeAlpha, 0);
    EXPECT_EQ(still.eye, still.farEye);

    frame.headPan = 0.6;
    EXPECT_DOUBLE_EQ(build(PetKind::cat, frame).farEyeAlpha, 1);
    frame.headPan = 1;
    const PetParts one = build(PetKind::cat, frame);
    frame.headPan = 3;
    const PetParts beyond = build(PetKind::cat, frame);
    EXPECT_EQ(one.head, beyond.head);
    EXPECT_EQ(one.farEye, beyond.farEye);
    // Since -0.2 and -5 give the same eye, the lower limit of the pan is no further from zero than
    // -0.2.
    frame.headPan = -0.2;
    const PetParts low = build(PetKind::cat, frame);
    frame.headPan = -5;
    EXPECT_EQ(build(PetKind::cat, frame).eye, low.eye);
}

TEST(PetRig, ShortNeckAndWithdrawnHead)
{
    PetFrame frame = standingFrame(PetKind::turtle);
    // The stretch scales a neck of 0.2 units. At 0.02 the neck is left out and at 0.05 it is
    // drawn, so the cut lies between them.
    frame.pose.neckStretch = 0.1; // 0.02 units
    const PetParts parts = build(PetKind::turtle, frame);
    EXPECT_TRUE(parts.neck.isEmpty());
    EXPECT_TRUE(parts.headHidden);

    frame.pose.neckStretch = 0.25; // 0.05: shown, but still inside the shell
    const PetParts partly = build(PetKind::turtle, frame);
    EXPECT_FALSE(partly.neck.isEmpty());
    EXPECT_TRUE(partly.headHidden);
    EXPECT_FALSE(build(PetKind::turtle, standingFrame(PetKind::turtle)).headHidden);
}

TEST(PetRig, PropAppearsOnlyAboveItsThreshold)
{
    PetFrame frame = standingFrame(PetKind::fox);
    frame.prop = 0.01;
    // Below the threshold the centre keeps its default value, (0, 0).
    EXPECT_EQ(build(PetKind::fox, frame).propCenter, QPointF());
    frame.prop = 1;
    const PetParts parts = build(PetKind::fox, frame);
    EXPECT_GT(parts.propCenter.x(), parts.nose.x());
    EXPECT_DOUBLE_EQ(parts.propSize, kUnit * 0.13);
}

TEST(PetRig, TailCurlingBelowTheGroundRunsAlongIt)
{
    PetFrame frame = standingFrame(PetKind::monkey);
    frame.pose.tailCarriage = -1.5; // straight down
    const PetParts parts = build(PetKind::monkey, frame);
    // The tail's lowest outline point stays on the ground line, never under it.
    EXPECT_LE(parts.tail.boundingRect().bottom(), kOrigin.y() + 0.5);
    // The tip rests about 1.6 pixels above the ground, near y 138.4, which leaves room for the
    // tail's thickness.
    EXPECT_NEAR(parts.tailTip.y(), kOrigin.y() - 0.95 * 0.02 * kUnit, 0.5);
}

TEST(PetRig, OverstretchedLegPullsThePawBack)
{
    PetFrame frame = standingFrame(PetKind::dog);
    frame.pose.nearFront.paw = {1.5, 0.04}; // far beyond the leg's reach
    const PetParts parts = build(PetKind::dog, frame);
    const PetSpecies& dog = PetSpecies::dog();
    const PV root = frame.pose.shoulder;
    // The two upper bones count for 99.9 % of their joint length, just short of a straight leg,
    // and the metacarpus is added in full.
    const double reach = dog.metacarpus + 0.999 * (dog.humerus + dog.radius);
    EXPECT_LE((parts.paws[2] - root).length(), reach + 1e-9);
}

TEST(PetOutline, ClockwiseListGivesTheSameOutlineAsItsReversal)
{
    const std::vector<PV> ccw {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    // The same square listed the other way round: addClosed has to bring both to one direction,
    // because overlapping outlines of opposite direction can cancel out under a winding fill.
    std::vector<PV> cw(ccw.rbegin(), ccw.rend());
    QPainterPath a;
    QPainterPath b;
    PetOutline::addClosed(ccw, a, QTransform());
    PetOutline::addClosed(cw, b, QTransform());
    EXPECT_EQ(a.boundingRect(), b.boundingRect());
    EXPECT_TRUE(b.contains(QPointF(0.5, 0.5)));
    // Both run the same way round, as the figure's union relies on.
    EXPECT_GT((a.pointAtPercent(0.1) - a.pointAtPercent(0)).x(), 0);
    EXPECT_GT((b.pointAtPercent(0.1) - b.pointAtPercent(0)).x(), 0);

    QPainterPath tiny;
    // Two points enclose no area, so nothing is added to the path.
    PetOutline::addClosed({{0, 0}, {1, 1}}, tiny, QTransform());
    EXPECT_TRUE(tiny.isEmpty());
}

TEST(PetOutline, LimbWrapsTheCentreLineWithCaps)
{
    const std::vector<PV> polygon = PetOutline::limb({{0, 0}, {1, 0}, {2, 0}}, {0.1, 0.2, 0.3}, {0.1, 0.1, 0.1}, 1, 1);
    // Three points along one side, the end cap, three points back along the other side and the
    // start cap make eight.
    ASSERT_EQ(polygon.size(), 8u);
    EXPECT_EQ(polygon[0], (PV {0, 0.1}));
    EXPECT_EQ(polygon[2], (PV {2, 0.3}));
    EXPECT_EQ(polygon[3], (PV {2.2, 0})); // end cap: mean half-width ahead
    EXPECT_EQ(polygon[4], (PV {2, -0.1}));
    // The start cap lies behind the first point by the mean of its half-widths, (0.1 + 0.1) / 2.
    EXPECT_EQ(polygon[7], (PV {-0.1, 0}));
}

} // namespace
