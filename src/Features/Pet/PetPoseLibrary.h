#pragma once

#include "Core/PetKind.h"
#include "Features/Pet/PetPose.h"

#include <array>

struct PetSpecies;

// The six key poses of one animal, computed from its anatomy so that every
// animal sits, lies and sleeps where its own bones put it. The cat, the dog
// and the fox share the four-legged builder; the rabbit, the monkey and the
// turtle have their own.
class PetPoseLibrary
{
public:
    explicit PetPoseLibrary(PetKind kind);

    const PetPose& pose(PetPoseID id) const { return m_poses[size_t(id)]; }
    const std::array<PetPose, 6>& poses() const { return m_poses; }

    // The standing pose every builder starts from; the portrait centring
    // measures the figure in it.
    static PetPose standing(const PetSpecies& species);
    // The largest depth below the spine of the chest rows (0.6 < t < 1), or
    // 0.18 for a torso without such a row.
    static double chestDepth(const PetSpecies& species);

private:
    // Six copies of the standing pose, which each builder then changes.
    static std::array<PetPose, 6> allStanding(const PetSpecies& species);
    static std::array<PetPose, 6> quadruped(const PetSpecies& species, PetKind kind);
    static std::array<PetPose, 6> rabbit(const PetSpecies& species);
    static std::array<PetPose, 6> monkey(const PetSpecies& species);
    static std::array<PetPose, 6> turtle(const PetSpecies& species);

    std::array<PetPose, 6> m_poses;
};
