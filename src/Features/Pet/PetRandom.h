#pragma once

#include <QtGlobal>

// Where the pet's choices come from. The product draws from an unseeded
// generator; tests hand in one whose draws they know, so behaviour, walks
// and glances can be checked step by step.
class PetRandom
{
public:
    virtual ~PetRandom() = default;

    // 64 random bits.
    virtual quint64 bits() = 0;

    // Uniform in the closed range a...b (53-bit draws; the largest gives b).
    double uniform(double a, double b);
    // Uniform in 0 up to, but not including, s.
    double below(double s);
    bool coin();
};
