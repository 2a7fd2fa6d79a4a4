/*
 * Sums poses number by number: repeated add() calls into one PetPose build a weighted mean,
 * provided the caller's weights total 1, since nothing here divides by them.
 */
#include "Features/Pet/PetPose.h"

namespace {

void addLeg(PetLeg& leg, const PetLeg& other, double weight)
{
    leg.paw += other.paw * weight;
    leg.distal += other.distal * weight;
    leg.toe += other.toe * weight;
}

} // namespace

std::optional<PetPoseID> petPoseFromRaw(int raw)
{
    // The ids run 0 to 5 in array order, so the cast is valid: 5 gives bow, 6 gives nullopt.
    if (raw < 0 || raw >= int(kAllPetPoses.size()))
        return std::nullopt;
    return PetPoseID(raw);
}

void PetPose::add(const PetPose& other, double weight)
{
    // A field left out here would keep its old value in blends.
    hip += other.hip * weight;
    shoulder += other.shoulder * weight;
    arch += other.arch * weight;
    neckAngle += other.neckAngle * weight;
    neckStretch += other.neckStretch * weight;
    headAngle += other.headAngle * weight;
    addLeg(nearFront, other.nearFront, weight);
    addLeg(farFront, other.farFront, weight);
    addLeg(nearHind, other.nearHind, weight);
    addLeg(farHind, other.farHind, weight);
    tailCarriage += other.tailCarriage * weight;
    tailCurl += other.tailCurl * weight;
    earBack += other.earBack * weight;
    tailWrap += other.tailWrap * weight;
    headPan += other.headPan * weight;
}
