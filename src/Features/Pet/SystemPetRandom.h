#pragma once

#include "Features/Pet/PetRandom.h"

#include <random>

// The product's source: a generator seeded once from the system's entropy.
// The pet keeps nothing between runs, so nothing is reproducible on purpose.
class SystemPetRandom : public PetRandom
{
public:
    SystemPetRandom();
    quint64 bits() override { return m_engine(); }

private:
    std::mt19937_64 m_engine;
};
