#pragma once

#include "Features/Pet/PetRandom.h"

#include <cmath>

// Every draw lands at the same fraction of its range, so a test knows which
// behaviour, target and timing the pet picks: 0 picks the first entry and
// the low end, 0.999 the last entry and (nearly) the high end.
class FixedPetRandom : public PetRandom
{
public:
    explicit FixedPetRandom(double fraction = 0.5)
        : m_fraction(fraction)
    {
    }
    void setFraction(double fraction) { m_fraction = fraction; }
    quint64 bits() override
    {
        const double top = 9007199254740991.0; // 2^53 - 1
        return quint64(std::llround(m_fraction * top)) << 11;
    }

private:
    double m_fraction;
};
