/*
 * Steps a pet's motion at a fixed 60 steps a second and checks which behavior starts, where the
 * body and feet are, how the poses blend and which frame rate it asks for. A constant takes the
 * place of the random draws, so the chosen fraction decides what follows the first idle. Several
 * tests first run two seconds and one step, by which time that choice has been made; others give a
 * cue or set a state directly. Within a test the pet keeps its state, so the times of successive
 * runs add up.
 */
#include "Features/Pet/PetMotion.h"
#include "FixedPetRandom.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using Behavior = PetMotion::Behavior;
using Act = PetMotion::Act;

constexpr double kDt = 1.0 / 60;

// A pet on a 1920-point screen at the medium size, as the stage sets it up.
struct Pet {
    explicit Pet(PetKind kind, double fraction = 0.5)
        : random(fraction)
        , motion(kind, random)
    {
        motion.setUnit(84 * motion.species().scale);
        // The middle of this range is (100 + 1820) / 2 = 960, where the pet is placed next. The
        // tests that need a pet already at the centre rely on the two agreeing.
        motion.setRange(100, 1820);
        motion.place(960, true, 0);
    }
    void run(double seconds, bool userIdle = false)
    {
        // Rounding keeps a product such as 0.1 x 60 from losing a step when it falls just short of
        // 6. A run of 2.0 + kDt makes 121 steps, one past two seconds.
        for (int i = 0; i < int(std::lround(seconds / kDt)); ++i)
            motion.step(kDt, userIdle);
    }
    // The stage x of a foot: where it stands on the screen.
    double footX(size_t j) const
    {
        // Both foot.u and the odometer count in body units, hence the factor unit(). When the body
        // advances by d units, x moves by d and foot.u - odo shrinks by d, so a planted foot with
        // a fixed u keeps its place on the screen.
        const auto& foot = motion.feet()[j];
        return motion.x() + motion.facingSign() * (foot.u - motion.odo()) * motion.unit();
    }

    // Must stay declared before motion: members are initialised in this order, and motion is
    // constructed from it.
    FixedPetRandom random;
    PetMotion motion;
};

TEST(PetMotion, PlantedFeetKeepTheirPlaceWhileTheBodyWalks)
{
    for (PetKind kind : allCasesOf<PetKind>()) {
        // A constant draw of 0 makes the first choice a walk to the left end,
        // which starts with a turn on the spot.
        Pet pet(kind, 0.0);
        pet.run(2.0 + kDt);
        ASSERT_EQ(pet.motion.behavior(), Behavior::walk) << qPrintable(rawValue(kind));
        // The recording starts once the pet faces left and has stopped turning, because footX
        // takes its sign from the facing and startX must belong to the walk itself.
        while (pet.motion.facingSign() > 0 || pet.motion.turning())
            pet.motion.step(kDt, false);
        std::array<std::optional<double>, 4> plantedAt;
        int stances = 0;
        int swings = 0;
        const double startX = pet.motion.x();
        // At most 600 steps, or 10 s; the loop ends sooner if the walk does.
        for (int i = 0; i < 600 && pet.motion.behavior() == Behavior::walk; ++i) {
            pet.motion.step(kDt, false);
            for (size_t j = 0; j < 4; ++j) {
                const auto& foot = pet.motion.feet()[j];
                if (foot.swinging) {
                    // Counts a lift-off once: the recorded place is cleared right after, so the
                    // later steps of the same swing add 0. A foot already in the air at the start
                    // adds nothing either.
                    swings += plantedAt[j].has_value();
                    plantedAt[j].reset();
                } else if (!plantedAt[j]) {
                    plantedAt[j] = pet.footX(j);
                    ++stances;
                } else {
                    // An assertion that stops the test, since one sliding foot would otherwise
                    // fail again on step after step.
                    ASSERT_NEAR(pet.footX(j), *plantedAt[j], 1e-6) << qPrintable(rawValue(kind)) << " foot " << j;
                }
            }
        }
        EXPECT_LT(pet.motion.x(), startX - 5) << qPrintable(rawValue(kind));
        EXPECT_GE(swings, 4) << qPrintable(rawValue(kind));
        EXPECT_GE(stances, 4) << qPrintable(rawValue(kind));
    }
}

TEST(PetMotion, NapsWhenTheUserStaysAwayAndStretchesOnReturn)
{
    Pet pet(PetKind::cat);
    // Brackets the moment of falling asleep: not yet after 44 s of user absence, but asleep after
    // 46 s.
    pet.run(44, true);
    EXPECT_NE(pet.motion.behavior(), Behavior::sleep);
    pet.run(2, true);
    EXPECT_EQ(pet.motion.behavior(), Behavior::sleep);
    pet.run(10, true);
    EXPECT_GT(pet.motion.weight(PetPoseID::sleep), 0.8);
    EXPECT_EQ(pet.motion.preferredFPS(), 8);

    // One step with the user back is enough to wake the pet. That same step already counts against
    // the 2.2 s stretch, which leaves 2.2 - 1/60, about 2.183 s.
    pet.motion.step(kDt, false);
    EXPECT_EQ(pet.motion.behavior(), Behavior::stretch);
    EXPECT_EQ(pet.motion.poseTarget(), PetPoseID::bow);
    EXPECT_NEAR(pet.motion.timeLeft(), 2.2 - kDt, 1e-9);
}

TEST(PetMotion, FocusNapSleepsAtOnceButAnActFinishesFirst)
{
    Pet pet(PetKind::dog);
    pet.motion.setFocusNap(true);
    pet.motion.step(kDt, false);
    EXPECT_EQ(pet.motion.behavior(), Behavior::sleep);

    Pet busy(PetKind::dog);
    busy.motion.perform(Act::celebrate);
    // The nap is requested while the act is under way. After 1 s the act still holds it off; after
    // 6 s the act is over, and one more step must find the pet asleep.
    busy.motion.setFocusNap(true);
    busy.run(1);
    EXPECT_NE(busy.motion.behavior(), Behavior::sleep);
    busy.run(5);
    EXPECT_FALSE(busy.motion.act().has_value());
    busy.motion.step(kDt, false);
    EXPECT_EQ(busy.motion.behavior(), Behavior::sleep);
}

TEST(PetMotion, DrinkingAtTheCentreSitsAndShowsTheDropAfterAMoment)
{
    Pet pet(PetKind::fox);
    // Already at the centre of its range: no walk is needed.
    pet.motion.perform(Act::drinkWater);
    EXPECT_EQ(pet.motion.behavior(), Behavior::sit);
    // With no walk to make, the act stands at step 1 as soon as it is performed, before any time
    // has passed.
    EXPECT_EQ(pet.motion.actStep(), 1);
    pet.run(0.5);
    EXPECT_EQ(pet.motion.frame().prop, 0);
    pet.run(1.5);
    EXPECT_GT(pet.motion.frame().prop, 0.9);
    // The head turns to the viewer while sitting.
    EXPECT_GT(pet.motion.frame().headPan, 0.7);
    // The runs add up to 5.2 s here, when the act has moved on to step 2. A second later it is
    // over and the drop has faded.
    pet.run(3.2);
    EXPECT_EQ(pet.motion.actStep(), 2);
    pet.run(1);
    EXPECT_FALSE(pet.motion.act().has_value());
    EXPECT_LT(pet.motion.frame().prop, 0.05);
}

TEST(PetMotion, CueFarFromTheCentreWalksThereFirst)
{
    struct Case {
        Act act;
        PetKind kind;
        // In body units, so the distance grows with the size of the pet. The cat may go 0.6 x 2.5
        // = 1.5 units and the turtle 0.6 x 0.7 = 0.42.
        double units; // how far the act's walk may go
        Behavior first;
    };
    const Case cases[] = {
        {Act::drinkWater, PetKind::cat, 0.6 * 2.5, Behavior::walk},
        {Act::drinkWater, PetKind::turtle, 0.6 * 0.7, Behavior::walk},
        {Act::stretchBreak, PetKind::dog, 2.5, Behavior::stretch},
    };
    for (const Case& c : cases) {
        Pet pet(c.kind);
        pet.motion.place(200, true, 0);
        pet.motion.perform(c.act);
        EXPECT_EQ(pet.motion.behavior(), c.first);
        if (c.act == Act::stretchBreak) {
            // Long enough for the stretch to end and the walk to begin. The target is still
            // measured from 200, since the pet stays there while it stretches.
            pet.run(2.3);
            ASSERT_EQ(pet.motion.behavior(), Behavior::walk);
        }
        // The centre is 760 points away, so the expected target is the act's limit and not the
        // centre itself.
        EXPECT_NEAR(pet.motion.targetX(), 200 + c.units * pet.motion.unit(), 1e-9);
    }
}

TEST(PetMotion, CelebrationPlaysAfterStandingAndEnds)
{
    Pet pet(PetKind::dog);
    pet.motion.perform(Act::celebrate);
    EXPECT_EQ(pet.motion.preferredFPS(), 60);
    pet.run(0.1);
    EXPECT_EQ(pet.motion.actStep(), 1); // already standing
    double lowest = 1;
    // 90 steps are 1.5 s, enough to catch the spin at its far side. The facing has to jump from
    // 0.28 to -0.28 or beyond, so that the figure is never drawn too thin.
    for (int i = 0; i < 90; ++i) {
        pet.motion.step(kDt, false);
        const double facing = pet.motion.frame().facing;
        EXPECT_GE(std::abs(facing), 0.28);
        lowest = std::min(lowest, facing);
    }
    // The spin turns the figure round once.
    EXPECT_LT(lowest, -0.9);
    pet.run(1);
    EXPECT_FALSE(pet.motion.act().has_value());
    EXPECT_EQ(pet.motion.behavior(), Behavior::idle);
}

TEST(PetMotion, ChoosesByWeightNeverRepeatingAndSitsUpFromLying)
{
    struct Case {
        PetKind kind;
        double fraction;
        Behavior expected;
    };
    // From idle (whose own weight drops to 0) the draw walks the list.
    const Case cases[] = {
        {PetKind::cat, 0.0, Behavior::walk},
        {PetKind::cat, 0.999, Behavior::groom},
        {PetKind::turtle, 0.999, Behavior::look},
        {PetKind::dog, 0.999, Behavior::look},
        // cat: walk 0.28, sit 0.22, lie 0.4 x 0.14 of 0.776 in all.
        {PetKind::cat, 0.53, Behavior::sit},
        {PetKind::cat, 0.69, Behavior::lie},
    };
    for (const Case& c : cases) {
        Pet pet(c.kind, c.fraction);
        // The draw is scaled by the total weight and walks along the list. For the cat 0.53 x
        // 0.776 = 0.411 lies between 0.28 and 0.50, which is sit; 0.69 x 0.776 = 0.535 lies
        // between 0.50 and 0.556, which is lie. A draw of 0.999 reaches the last entry with a
        // weight.
        pet.run(2.0 + kDt);
        EXPECT_EQ(pet.motion.behavior(), c.expected) << qPrintable(rawValue(c.kind)) << " " << c.fraction;
    }
}

TEST(PetMotion, StandWeightOneGivesTheLibraryStandExactly)
{
    for (PetKind kind : allCasesOf<PetKind>()) {
        FixedPetRandom random;
        const PetMotion motion(kind, random);
        const PetFrame frame = motion.frame();
        // Compared exactly, with no tolerance: before the first step, blending must return the
        // library's numbers without rounding them.
        EXPECT_EQ(frame.pose, PetPoseLibrary(kind).pose(PetPoseID::stand)) << qPrintable(rawValue(kind));
        EXPECT_EQ(frame.tailBend.size(), size_t(PetSpecies::of(kind).tailSegments));
        EXPECT_EQ(frame.facing, 1);
    }
}

TEST(PetMotion, PoseWeightsFollowTheCriticallyDampedBlend)
{
    // Sitting down to drink at the centre: the sit weight rises as
    // 1 - (1 + wt) e^-wt with w = 4.2, the stand weight falls as its
    // complement, and the hip is their weighted mean.
    Pet pet(PetKind::cat);
    pet.motion.perform(Act::drinkWater);
    const PetPoseLibrary library(PetKind::cat);
    double t = 0;
    for (double at : {0.1, 0.25, 0.5, 1.0}) {
        // Runs just the gap since the last check. The four times are whole numbers of steps (6,
        // 15, 30 and 60), so t is also the simulated time.
        pet.run(at - t);
        t = at;
        // At 0.5 s wt is 2.1, so the sit weight is 1 - 3.1 x 0.1225, about 0.62.
        const double rising = 1 - (1 + 4.2 * t) * std::exp(-4.2 * t);
        EXPECT_NEAR(pet.motion.weight(PetPoseID::sit), rising, 1e-6) << t;
        EXPECT_NEAR(pet.motion.weight(PetPoseID::stand), 1 - rising, 1e-6) << t;
        const PV expected
            = library.pose(PetPoseID::stand).hip * (1 - rising) + library.pose(PetPoseID::sit).hip * rising;
        EXPECT_NEAR(pet.motion.frame().pose.hip.x, expected.x, 1e-6) << t;
        EXPECT_NEAR(pet.motion.frame().pose.hip.y, expected.y, 1e-6) << t;
    }
}

TEST(PetMotion, TurnsOnTheSpotBeforeWalkingBack)
{
    Pet pet(PetKind::cat, 0.0);
    // The first walk goes left (the draw of 0 lands at the left end).
    pet.run(2.0 + kDt);
    ASSERT_EQ(pet.motion.behavior(), Behavior::walk);
    ASSERT_LT(pet.motion.targetX(), pet.motion.x());
    const double startX = pet.motion.x();
    bool sawTurn = false;
    while (pet.motion.facingSign() > 0 || pet.motion.turning()) {
        pet.motion.step(kDt, false);
        sawTurn = sawTurn || pet.motion.turning();
        EXPECT_GE(std::abs(pet.motion.frame().facing), 0.28);
        // Exact equality also covers the step that ends the turn: the walk may not move the pet
        // before the next one.
        EXPECT_EQ(pet.motion.x(), startX); // no sliding while turning
    }
    EXPECT_TRUE(sawTurn);
    EXPECT_LT(pet.motion.frame().facing, -0.9);
    pet.run(1);
    EXPECT_LT(pet.motion.x(), startX);
}

TEST(PetMotion, FrameRateFollowsWhatThePetDoes)
{
    Pet turtle(PetKind::turtle, 0.0);
    turtle.motion.setTargetX(1800);
    turtle.run(3);
    // Makes sure the turtle is really moving, so that 24 is the rate of a slow walk and not of a
    // pause.
    ASSERT_GT(turtle.motion.speed(), 0.005);
    EXPECT_EQ(turtle.motion.preferredFPS(), 24);

    Pet cat(PetKind::cat);
    cat.run(1);
    EXPECT_EQ(cat.motion.preferredFPS(), 20); // idle, pose settled
}

TEST(PetMotion, ConfinedPetWalksOnTheSpot)
{
    Pet pet(PetKind::dog, 0.0);
    pet.motion.setConfined(true);
    pet.run(2.0 + kDt);
    ASSERT_EQ(pet.motion.behavior(), Behavior::walk);
    pet.run(2);
    EXPECT_GT(pet.motion.speed(), 0.1);
    // The speed shows that the gait runs on while the place stays exactly where it was set.
    EXPECT_EQ(pet.motion.x(), 960);
    // The walk ends by time: 3 s at the lowest draw.
    pet.run(1.5);
    EXPECT_NE(pet.motion.behavior(), Behavior::walk);
}

TEST(PetMotion, KindSwitchKeepsPlaceAndResizesTheTail)
{
    Pet pet(PetKind::monkey);
    pet.run(1);
    const double x = pet.motion.x();
    pet.motion.setKind(PetKind::rabbit);
    EXPECT_EQ(pet.motion.kind(), PetKind::rabbit);
    // The monkey's tail has 12 segments and the rabbit's 3. The tail state and the frame built
    // from it must both change, while the place is kept.
    EXPECT_EQ(pet.motion.tailCount(), 3u);
    EXPECT_EQ(pet.motion.x(), x);
    EXPECT_EQ(pet.motion.behavior(), Behavior::idle);
    EXPECT_EQ(pet.motion.frame().tailBend.size(), 3u);
}

} // namespace
