/*
 * Builds a pet's six key poses from its species' proportions. The constructor picks one builder by
 * kind; each builder starts with six copies of the standing pose, so stand is already final, and
 * then overwrites the other five. A number that a builder doesn't set therefore keeps its standing
 * value. Poses are stored at the index of their PetPoseID, so the array order must follow the
 * enum. Points have y up and x forward; angles are in radians, with pi pointing straight back.
 */
#include "Features/Pet/PetPoseLibrary.h"

#include "Features/Pet/PetSpecies.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// A leg; the far leg copies it with the paw further back by `farOffset`.
void setFront(PetPose& pose, PV paw, double distal, double toe, double farOffset)
{
    pose.nearFront = {paw, distal, toe};
    pose.farFront = {{paw.x - farOffset, paw.y}, distal, toe};
}

void setHind(PetPose& pose, PV paw, double distal, double toe, double farOffset)
{
    pose.nearHind = {paw, distal, toe};
    pose.farHind = {{paw.x - farOffset, paw.y}, distal, toe};
}

} // namespace

std::array<PetPose, 6> PetPoseLibrary::allStanding(const PetSpecies& species)
{
    std::array<PetPose, 6> poses;
    poses.fill(standing(species));
    return poses;
}

PetPoseLibrary::PetPoseLibrary(PetKind kind)
{
    const PetSpecies& species = PetSpecies::of(kind);
    switch (kind) {
    case PetKind::rabbit:
        m_poses = rabbit(species);
        break;
    case PetKind::monkey:
        m_poses = monkey(species);
        break;
    case PetKind::turtle:
        m_poses = turtle(species);
        break;
    // Kinds without a case of their own share this build, which varies only tail and head pan
    // numbers between them.
    default:
        m_poses = quadruped(species, kind);
        break;
    }
}

PetPose PetPoseLibrary::standing(const PetSpecies& sp)
{
    PetPose pose;
    pose.hip = sp.hip;
    pose.shoulder = sp.shoulder;
    pose.arch = sp.arch;
    pose.neckAngle = sp.neckAngle;
    // Set explicitly because the field defaults to 0; earBack, tailWrap and headPan stay at that
    // default.
    pose.neckStretch = 1;
    pose.headAngle = sp.headAngle;
    setFront(pose, {sp.shoulder.x + sp.frontNeutralX, sp.frontPaw}, sp.frontStance, 0, 0.015);
    setHind(pose, {sp.hip.x + sp.hindNeutralX, sp.hindPaw}, sp.hindStance, 0, 0.015);
    pose.tailCarriage = sp.tailCarriage;
    pose.tailCurl = sp.tailCurl;
    return pose;
}

// Takes the largest bottom among torso rows with t strictly between 0.6 and 1, so rows at 0.6 or 1
// don't count. The -1 start marks "nothing found", which gives 0.18; bottoms of 0.15 and 0.2 give
// 0.2.
double PetPoseLibrary::chestDepth(const PetSpecies& sp)
{
    double depth = -1;
    for (const auto& row : sp.torso) {
        if (row.t > 0.6 && row.t < 1)
            depth = std::max(depth, row.bottom);
    }
    return depth < 0 ? 0.18 : depth;
}

std::array<PetPose, 6> PetPoseLibrary::quadruped(const PetSpecies& sp, PetKind kind)
{
    const bool dog = kind == PetKind::dog;
    const bool fox = kind == PetKind::fox;
    const double c = chestDepth(sp);
    // The sitting hind paw goes 0.17 ahead of the standing hip with its foot bone almost flat
    // behind it, so 0.9 of a metatarsus back from that paw puts the hip nearly above the hock.
    const PV sitHip {sp.hip.x + 0.17 - 0.9 * sp.metatarsus, sp.hindPaw + 0.13};
    // Uses 96% of the straight front leg, leaving it a slight bend: bones totalling 0.5 put the
    // shoulder 0.48 above the paw.
    const double sitY = sp.frontPaw + 0.96 * (sp.humerus + sp.radius + sp.metacarpus);
    // The sitting back spans 74% of the standing hip-to-shoulder length, and sitX gets its
    // horizontal run by Pythagoras. With a spine of 0.5 and a rise of 0.4, 0.25 - 0.16 = 0.09 is
    // raised to 0.12, so the run is about 0.35, not 0.3.
    const double spine = 0.74 * (sp.shoulder - sp.hip).length();
    // The floor under the root keeps short-backed animals from folding the
    // spine upright when they sit.
    const double sitX = sitHip.x + std::sqrt(std::max(spine * spine - std::pow(sitY - sitHip.y, 2), 0.12));

    std::array<PetPose, 6> poses = allStanding(sp);
    PetPose& sit = poses[size_t(PetPoseID::sit)];
    PetPose& lie = poses[size_t(PetPoseID::lie)];
    PetPose& sleep = poses[size_t(PetPoseID::sleep)];
    PetPose& groom = poses[size_t(PetPoseID::groom)];
    PetPose& bow = poses[size_t(PetPoseID::bow)];

    sit.hip = sitHip;
    sit.shoulder = {sitX, sitY};
    sit.arch = sp.arch + 0.05;
    sit.neckAngle = 1.22;
    sit.headAngle = -0.1;
    // An angle of 1.6 is just past pi / 2, so the front foot bone stands upright, while pi - 0.12
    // below lays the hind one nearly flat on the ground.
    setFront(sit, {sitX + 0.015, sp.frontPaw}, 1.6, 0, 0.03);
    setHind(sit, {sp.hip.x + 0.17, sp.hindPaw}, std::numbers::pi - 0.12, 0, 0.03);
    sit.tailCarriage = dog ? -0.6 : 0.15;
    sit.tailCurl = dog ? -0.22 : -0.3;
    sit.earBack = 0;
    sit.tailWrap = 1;

    // Heights follow the chest depth, so a deeper chest lies higher: c = 0.2 gives a shoulder at
    // 0.205 and a hip at about 0.176.
    lie.hip = {sp.hip.x + 0.03, 0.86 * (c + 0.005)};
    lie.shoulder = {sp.shoulder.x + 0.02, c + 0.005};
    lie.arch = sp.arch + 0.02;
    lie.neckAngle = 1;
    lie.headAngle = -0.1;
    setFront(
        lie, {sp.shoulder.x + 0.04 + 0.92 * sp.radius + sp.metacarpus, sp.frontPaw}, std::numbers::pi - 0.05, 0, 0.035);
    setHind(lie, {sp.hip.x + 0.03 + 0.95 * sp.femur, sp.hindPaw}, std::numbers::pi - 0.03, 0, 0.04);
    lie.tailCarriage = fox ? -0.05 : -0.15;
    lie.tailCurl = dog ? -0.01 : -0.07;
    lie.earBack = 0.1;

    // Curls the body up: the hip moves 0.12 forward and the shoulder 0.1 back, making the
    // horizontal span 0.22 shorter than standing.
    sleep.hip = {sp.hip.x + 0.12, 0.95 * (c - 0.02)};
    sleep.shoulder = {sp.shoulder.x - 0.1, c - 0.02};
    sleep.arch = sp.arch + 0.045;
    sleep.neckAngle = -0.7;
    sleep.neckStretch = 0.72;
    sleep.headAngle = -0.08;
    setFront(sleep, {sp.shoulder.x - 0.1 + 0.55 * sp.radius, sp.frontPaw}, std::numbers::pi - 0.1, 0, 0.03);
    setHind(sleep, {sp.hip.x + 0.12 + sp.femur, sp.hindPaw}, std::numbers::pi - 0.02, 0, 0.04);
    sleep.tailCarriage = -1.15;
    sleep.tailCurl = -0.45;
    sleep.earBack = 0.5;
    sleep.tailWrap = 1;
    sleep.headPan = dog ? 0.35 : 0.5;

    groom.hip = sitHip;
    groom.shoulder = {sitX, sitY};
    groom.arch = sp.arch + 0.05;
    groom.neckAngle = 0.62;
    groom.headAngle = -1;
    // The front legs differ here, so setFront() can't be used: the near paw is raised to 0.11
    // below the shoulder while the far one stays down as support.
    groom.nearFront = {{sitX + 0.17, sitY - 0.11}, 2.75, -0.7};
    groom.farFront = {{sitX - 0.015, sp.frontPaw}, 1.6, 0};
    setHind(groom, {sp.hip.x + 0.17, sp.hindPaw}, std::numbers::pi - 0.12, 0, 0.03);
    // Copied from sit, which must be filled in first.
    groom.tailCarriage = sit.tailCarriage;
    groom.tailCurl = sit.tailCurl;
    groom.earBack = 0.1;
    groom.tailWrap = 1;

    // The hip rises 2% above standing while the shoulder drops close to chest depth, tipping the
    // body forward.
    bow.hip = {sp.hip.x + 0.03, 1.02 * sp.hip.y};
    bow.shoulder = {sp.shoulder.x + 0.02, c + 0.05};
    bow.arch = sp.arch - 0.05;
    bow.neckAngle = 0.55;
    bow.headAngle = -0.05;
    setFront(bow, {sp.shoulder.x + 0.08 + sp.radius + sp.metacarpus, sp.frontPaw}, std::numbers::pi - 0.05, 0, 0.04);
    setHind(bow, {sp.hip.x + 0.06 + sp.hindNeutralX, sp.hindPaw}, sp.hindStance - 0.12, 0, 0.03);
    bow.tailCarriage = dog ? 0.7 : (fox ? 0.05 : 0.35);
    bow.tailCurl = kind == PetKind::cat ? 0.1 : 0.04;
    bow.earBack = 0.25;
    return poses;
}

std::array<PetPose, 6> PetPoseLibrary::rabbit(const PetSpecies& sp)
{
    std::array<PetPose, 6> poses = allStanding(sp);
    // Rows are filled by position, and a run of plain doubles hides a shift, so a new or moved
    // field means editing each row.
    struct Row {
        PetPoseID id;
        PV hip, shoulder;
        double arch, neckAngle, headAngle;
        PV nearPaw;
        std::optional<PV> farPaw; // else near x minus farBack, same height
        double farBack, distal, toe, tailCarriage, earBack;
    };
    const double lyingFront = sp.shoulder.x + 0.08;
    // Sit and groom rear the body up, with front paws off the ground and an explicit far paw; in
    // groom the paws (0.64) are above the shoulder (0.58). Lie, sleep and bow keep both paws at
    // ground height.
    const Row rows[] = {
        {PetPoseID::sit, {sp.hip.x + 0.04, 0.2}, {sp.hip.x + 0.2, 0.58}, 0.06, 1.35, -0.15, {sp.hip.x + 0.27, 0.38},
            PV {sp.hip.x + 0.25, 0.39}, 0, 1.9, -1.2, 0.3, 0},
        {PetPoseID::lie, {sp.hip.x + 0.02, 0.2}, {sp.shoulder.x - 0.02, 0.15}, 0.05, 0.75, -0.35,
            {lyingFront, sp.frontPaw}, std::nullopt, 0.02, std::numbers::pi - 0.05, 0, sp.tailCarriage, 0.3},
        {PetPoseID::sleep, {sp.hip.x + 0.02, 0.2}, {sp.shoulder.x - 0.02, 0.15}, 0.07, 0.45, -0.45,
            {lyingFront, sp.frontPaw}, std::nullopt, 0.02, std::numbers::pi - 0.05, 0, sp.tailCarriage, 1},
        {PetPoseID::groom, {sp.hip.x + 0.04, 0.2}, {sp.hip.x + 0.2, 0.58}, 0.06, 1.05, -0.75, {sp.hip.x + 0.37, 0.64},
            PV {sp.hip.x + 0.36, 0.66}, 0, -1.9, 0.9, 0.3, 0.95},
        {PetPoseID::bow, {sp.hip.x + 0.02, 0.3}, {sp.shoulder.x + 0.05, 0.14}, -0.03, 0.35, -0.15,
            {sp.shoulder.x + 0.27, sp.frontPaw}, std::nullopt, 0.03, std::numbers::pi - 0.05, 0, sp.tailCarriage, 0.6},
    };
    for (const Row& row : rows) {
        PetPose& pose = poses[size_t(row.id)];
        pose.hip = row.hip;
        pose.shoulder = row.shoulder;
        pose.arch = row.arch;
        pose.neckAngle = row.neckAngle;
        pose.headAngle = row.headAngle;
        pose.nearFront = {row.nearPaw, row.distal, row.toe};
        // In bow, farBack 0.03 turns a near paw at shoulder + 0.27 into a far one at shoulder +
        // 0.24.
        pose.farFront = {row.farPaw.value_or(PV {row.nearPaw.x - row.farBack, row.nearPaw.y}), row.distal, row.toe};
        pose.tailCarriage = row.tailCarriage;
        pose.earBack = row.earBack;
    }
    // The other rabbit poses keep the standing hind legs.
    setHind(poses[size_t(PetPoseID::bow)], {sp.hip.x + 0.12, sp.hindPaw}, 2.2, 0, 0.02);
    return poses;
}

std::array<PetPose, 6> PetPoseLibrary::monkey(const PetSpecies& sp)
{
    std::array<PetPose, 6> poses = allStanding(sp);
    struct Row {
        PetPoseID id;
        PV hip, shoulder;
        double arch, neckAngle, neckStretch, headAngle;
        PetLeg nearFront, farFront;
        double tailCurl, earBack;
    };
    const double h = sp.hip.x;
    // All four are seated poses with the same hip; lie and sleep only slump further, the shoulder
    // sinking from 0.56 to 0.5 and 0.44. Both front legs are given in full because groom lifts one
    // paw to 0.73 and leaves the other on the ground.
    const Row rows[] = {
        {PetPoseID::sit, {h + 0.04, 0.12}, {h + 0.11, 0.56}, 0.05, 1.25, 1, -0.05, {{h + 0.25, sp.frontPaw}, 1.57, 0},
            {{h + 0.22, sp.frontPaw}, 1.57, 0}, -0.3, 0},
        {PetPoseID::lie, {h + 0.04, 0.12}, {h + 0.14, 0.5}, 0.09, 0.95, 1, -0.25, {{h + 0.28, 0.22}, -1.25, -1.4},
            {{h + 0.25, 0.23}, -1.25, -1.4}, -0.3, 0.3},
        {PetPoseID::sleep, {h + 0.04, 0.12}, {h + 0.17, 0.44}, 0.14, 0.25, 0.6, -0.95,
            {{h + 0.24, 0.13}, std::numbers::pi - 0.3, -0.3}, {{h + 0.21, 0.14}, std::numbers::pi - 0.3, -0.3}, -0.32,
            0.4},
        {PetPoseID::groom, {h + 0.04, 0.12}, {h + 0.11, 0.56}, 0.05, 1.15, 1, 0.1, {{h + 0.09, 0.73}, -1.2, -2},
            {{h + 0.22, sp.frontPaw}, 1.57, 0}, -0.3, 0.2},
    };
    for (const Row& row : rows) {
        PetPose& pose = poses[size_t(row.id)];
        pose.hip = row.hip;
        pose.shoulder = row.shoulder;
        pose.arch = row.arch;
        pose.neckAngle = row.neckAngle;
        pose.neckStretch = row.neckStretch;
        pose.headAngle = row.headAngle;
        pose.nearFront = row.nearFront;
        pose.farFront = row.farFront;
        setHind(pose, {h + 0.31, sp.hindPaw}, std::numbers::pi - 0.12, 0, 0.03);
        pose.tailCarriage = 0.55;
        pose.tailCurl = row.tailCurl;
        pose.earBack = row.earBack;
        pose.tailWrap = 1;
    }
    // Kept out of the loop, which would fold the hind legs and wrap the tail; bow keeps its
    // standing hind paws.
    PetPose& bow = poses[size_t(PetPoseID::bow)];
    bow.hip = {h + 0.02, 0.44};
    bow.shoulder = {sp.shoulder.x + 0.04, 0.26};
    bow.arch = -0.03;
    bow.neckAngle = 0.35;
    bow.headAngle = 0;
    setFront(bow, {sp.shoulder.x + 0.4, sp.frontPaw}, std::numbers::pi - 0.1, 0, 0.04);
    bow.tailCarriage = 0.8;
    return poses;
}

std::array<PetPose, 6> PetPoseLibrary::turtle(const PetSpecies& sp)
{
    std::array<PetPose, 6> poses = allStanding(sp);
    struct Row {
        PetPoseID id;
        double height, neckAngle, neckStretch, headAngle, frontX, frontDistal, hindX, hindDistal, tailCarriage;
    };
    // Sit, lie and groom hold identical numbers, so a change to one usually belongs in all three.
    // Sleep has a negative neckStretch, so clamping that value at zero would alter the pose.
    const Row rows[] = {
        {PetPoseID::sit, 0.105, 0.15, 0.55, -0.15, 0.05, std::numbers::pi - 0.2, -0.02, 0.4, sp.tailCarriage},
        {PetPoseID::lie, 0.105, 0.15, 0.55, -0.15, 0.05, std::numbers::pi - 0.2, -0.02, 0.4, sp.tailCarriage},
        {PetPoseID::sleep, 0.085, 0.05, -0.45, -0.1, -0.02, 2.6, 0.03, 0.6, 0.4},
        {PetPoseID::groom, 0.105, 0.15, 0.55, -0.15, 0.05, std::numbers::pi - 0.2, -0.02, 0.4, sp.tailCarriage},
    };
    for (const Row& row : rows) {
        PetPose& pose = poses[size_t(row.id)];
        pose.hip = {sp.hip.x, row.height};
        pose.shoulder = {sp.shoulder.x, row.height};
        pose.neckAngle = row.neckAngle;
        pose.neckStretch = row.neckStretch;
        pose.headAngle = row.headAngle;
        setFront(pose, {sp.shoulder.x + row.frontX, sp.frontPaw}, row.frontDistal, 0, 0.03);
        // The folded hind legs tuck forward, so the far one sits in front.
        setHind(pose, {sp.hip.x + row.hindX, sp.hindPaw}, row.hindDistal, 0, -0.03);
        pose.tailCarriage = row.tailCarriage;
    }
    // Body and legs stay as in standing; only the neck reaches out, 1.35 against the usual 1, and
    // the head tilts.
    PetPose& bow = poses[size_t(PetPoseID::bow)];
    bow.neckAngle = 0.75;
    bow.neckStretch = 1.35;
    bow.headAngle = 0.1;
    return poses;
}
