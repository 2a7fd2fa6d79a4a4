/*
 * Mixes four words of system entropy through a seed sequence into the engine's much larger state.
 */
#include "Features/Pet/SystemPetRandom.h"

SystemPetRandom::SystemPetRandom()
{
    std::random_device device;
    std::seed_seq seed {device(), device(), device(), device()};
    m_engine.seed(seed);
}
