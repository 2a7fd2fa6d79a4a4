#pragma once

#include "Features/Pet/PV.h"

#include <array>
#include <optional>

// The six key poses, in the order the motion indexes its pose weights.
enum class PetPoseID { stand = 0, sit = 1, lie = 2, sleep = 3, groom = 4, bow = 5 };

constexpr std::array<PetPoseID, 6> kAllPetPoses {
    PetPoseID::stand, PetPoseID::sit, PetPoseID::lie, PetPoseID::sleep, PetPoseID::groom, PetPoseID::bow};

std::optional<PetPoseID> petPoseFromRaw(int raw);

// One leg of a pose: the paw point, the absolute angle of the foot bone from
// the paw up to the wrist or hock, and the toe's angle from the paw.
struct PetLeg {
    PV paw;
    double distal = 0;
    double toe = 0;

    bool operator==(const PetLeg&) const = default;
};

// The body of one instant (29 numbers). Poses blend as weighted means, so
// every number is added with the same weight.
struct PetPose {
    PV hip;
    PV shoulder;
    double arch = 0;
    double neckAngle = 0;
    double neckStretch = 0;
    double headAngle = 0;
    PetLeg nearFront;
    PetLeg farFront;
    PetLeg nearHind;
    PetLeg farHind;
    double tailCarriage = 0;
    double tailCurl = 0;
    double earBack = 0;
    double tailWrap = 0;
    double headPan = 0;

    bool operator==(const PetPose&) const = default;

    // Adds weight x other to every number.
    void add(const PetPose& other, double weight);
};
