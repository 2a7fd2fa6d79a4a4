/*
 * Checks the numbers the pet figures are built from: joint positions in the pose library, the
 * arithmetic that blends poses, and the sizes of the species tables. The expected joints are
 * written out as numbers, while the standing pose is compared with values computed from the
 * species. Loops over the kinds and poses then check rules that hold for all of them, such as
 * paired paws staying apart.
 */
#include "Features/Pet/PetPoseLibrary.h"
#include "Features/Pet/PetSpecies.h"

#include <gtest/gtest.h>

namespace {

// One expected number of one pose. The reader is a plain function pointer, so the lambdas in the
// table can't capture anything; the kind and pose they apply to stand beside them.
struct PoseCheck {
    const char* what;
    PetKind kind;
    PetPoseID pose;
    double (*read)(const PetPose&);
    double expected;
};

TEST(PetPoseLibrary, PlacesJointsWhereTheBonesPutThem)
{
    const PoseCheck checks[] = {
        {"cat sit hip x", PetKind::cat, PetPoseID::sit, [](const PetPose& p) { return p.hip.x; }, -0.188},
        {"cat sit hip y", PetKind::cat, PetPoseID::sit, [](const PetPose& p) { return p.hip.y; }, 0.164},
        // The 0.12 floor under the root decides the cat's and the dog's sit.
        {"cat sit shoulder x", PetKind::cat, PetPoseID::sit, [](const PetPose& p) { return p.shoulder.x; }, 0.1584},
        {"cat sit shoulder y", PetKind::cat, PetPoseID::sit, [](const PetPose& p) { return p.shoulder.y; }, 0.418},
        {"dog sit shoulder x", PetKind::dog, PetPoseID::sit, [](const PetPose& p) { return p.shoulder.x; }, 0.0214},
        {"fox sit shoulder x", PetKind::fox, PetPoseID::sit, [](const PetPose& p) { return p.shoulder.x; }, -0.004},
        {"dog lie shoulder y", PetKind::dog, PetPoseID::lie, [](const PetPose& p) { return p.shoulder.y; }, 0.225},
        {"fox lie shoulder y", PetKind::fox, PetPoseID::lie, [](const PetPose& p) { return p.shoulder.y; }, 0.175},
        {"cat groom paw x", PetKind::cat, PetPoseID::groom, [](const PetPose& p) { return p.nearFront.paw.x; }, 0.3284},
        {"cat groom paw y", PetKind::cat, PetPoseID::groom, [](const PetPose& p) { return p.nearFront.paw.y; }, 0.308},
        {"rabbit sit paw y", PetKind::rabbit, PetPoseID::sit, [](const PetPose& p) { return p.nearFront.paw.y; }, 0.38},
        {"monkey groom paw y", PetKind::monkey, PetPoseID::groom, [](const PetPose& p) { return p.nearFront.paw.y; },
            0.73},
        {"turtle sleep neck", PetKind::turtle, PetPoseID::sleep, [](const PetPose& p) { return p.neckStretch; }, -0.45},
    };
    // The tolerance of 5e-4 is half a unit in the third decimal, which leaves room for the
    // rounding of the expected values. A failure names its row through what.
    for (const PoseCheck& check : checks) {
        const PetPoseLibrary library(check.kind);
        EXPECT_NEAR(check.read(library.pose(check.pose)), check.expected, 5e-4) << check.what;
    }
}

TEST(PetPoseLibrary, ChestDepthIsTheDeepestChestRowOrADefault)
{
    EXPECT_DOUBLE_EQ(PetPoseLibrary::chestDepth(PetSpecies::cat()), 0.185);
    EXPECT_DOUBLE_EQ(PetPoseLibrary::chestDepth(PetSpecies::dog()), 0.22);
    EXPECT_DOUBLE_EQ(PetPoseLibrary::chestDepth(PetSpecies::fox()), 0.17);
    // A copy, so that replacing the torso leaves the cat's own table as it was for the other
    // tests.
    PetSpecies noChest = PetSpecies::cat();
    // Neither of these two rows counts as a chest row, so the result is the default of 0.18 and
    // does not come from their own numbers.
    noChest.torso = {{0, 0.1, 0.3}, {1, 0.1, 0.4}};
    EXPECT_DOUBLE_EQ(PetPoseLibrary::chestDepth(noChest), 0.18);
}

TEST(PetPoseLibrary, StandingPoseComesFromTheSpecies)
{
    for (PetKind kind : allCasesOf<PetKind>()) {
        const PetSpecies& sp = PetSpecies::of(kind);
        const PetPoseLibrary library(kind);
        const PetPose& stand = library.pose(PetPoseID::stand);
        EXPECT_EQ(stand, PetPoseLibrary::standing(sp));
        // The front paw stands at the shoulder's x plus the species' neutral offset. This is an
        // exact comparison, unlike the joints checked above.
        EXPECT_EQ(stand.nearFront.paw, (PV {sp.shoulder.x + sp.frontNeutralX, sp.frontPaw}))
            << qPrintable(rawValue(kind));
        // Standing, the far hind paw is set 0.015 behind the near one, so that both legs can be
        // seen.
        EXPECT_DOUBLE_EQ(stand.farHind.paw.x, stand.nearHind.paw.x - 0.015) << qPrintable(rawValue(kind));
        EXPECT_DOUBLE_EQ(stand.neckStretch, 1);
    }
}

TEST(PetPoseLibrary, PairedLegsNeverCoincide)
{
    for (PetKind kind : allCasesOf<PetKind>()) {
        const PetPoseLibrary library(kind);
        for (PetPoseID id : kAllPetPoses) {
            const PetPose& pose = library.pose(id);
            // Whole points are compared, so a difference in either x or y is enough. The order of
            // the two paws is left open, because it is not the same in every pose.
            EXPECT_NE(pose.nearFront.paw, pose.farFront.paw) << qPrintable(rawValue(kind)) << int(id);
            EXPECT_NE(pose.nearHind.paw, pose.farHind.paw) << qPrintable(rawValue(kind)) << int(id);
        }
    }
    // The turtle's folded hind legs tuck forward: there the far one is in front.
    const PetPoseLibrary turtle(PetKind::turtle);
    const PetPose& crouch = turtle.pose(PetPoseID::sit);
    EXPECT_GT(crouch.farHind.paw.x, crouch.nearHind.paw.x);
}

TEST(PetPose, IdsAndWeightedSumCoverEveryNumber)
{
    // Raw numbers outside the known poses, on either side, must give no pose instead of a wrong
    // one.
    EXPECT_EQ(petPoseFromRaw(5), PetPoseID::bow);
    EXPECT_EQ(petPoseFromRaw(6), std::nullopt);
    EXPECT_EQ(petPoseFromRaw(-1), std::nullopt);

    // Every number named here is set to 1, so that one left out of the sum shows. A field added to
    // PetPose must be set here as well: left at zero, it would compare equal even if add skipped
    // it.
    PetPose ones;
    ones.hip = ones.shoulder = {1, 1};
    ones.arch = ones.neckAngle = ones.neckStretch = ones.headAngle = 1;
    for (PetLeg* leg : {&ones.nearFront, &ones.farFront, &ones.nearHind, &ones.farHind})
        *leg = {{1, 1}, 1, 1};
    ones.tailCarriage = ones.tailCurl = ones.earBack = ones.tailWrap = ones.headPan = 1;
    PetPose sum;
    // A new pose must start at zero for this to work: 0 + 2 x 1 = 2.
    sum.add(ones, 2);
    PetPose twos = ones;
    // Reaches the same 2 another way, as 1 + 1 x 1. A number that add forgot would stay 0 in sum
    // but 1 here, and the comparison would fail.
    twos.add(ones, 1);
    EXPECT_EQ(sum, twos);
}

TEST(PetSpecies, ShapeTablesHaveTheSizesTheRigNeeds)
{
    for (PetKind kind : allCasesOf<PetKind>()) {
        const PetSpecies& sp = PetSpecies::of(kind);
        // The four leg outlines must have the same number of entries, 7; the torso has 8 rows.
        for (const auto* table : {&sp.frontCranial, &sp.frontCaudal, &sp.hindCranial, &sp.hindCaudal})
            EXPECT_EQ(table->size(), 7u) << qPrintable(rawValue(kind));
        EXPECT_EQ(sp.torso.size(), 8u) << qPrintable(rawValue(kind));
        EXPECT_FALSE(sp.tailWidths.empty());
        // Checks both directions at once: the dog and the fox have a trot speed above zero, and no
        // other kind may have one.
        EXPECT_EQ(sp.trotSpeed > 0, kind == PetKind::dog || kind == PetKind::fox) << qPrintable(rawValue(kind));
    }
    // A species without ears has to say so twice, with an empty shape and with the kind none.
    EXPECT_TRUE(PetSpecies::turtle().earShape.empty());
    EXPECT_EQ(PetSpecies::turtle().earKind, PetSpecies::EarKind::none);
    EXPECT_EQ(PetSpecies::monkey().tailSegments, 12);
    EXPECT_EQ(PetSpecies::rabbit().tailSegments, 3);
}

} // namespace
