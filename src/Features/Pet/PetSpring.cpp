/*
 * Applies the exact solution of a critically damped spring, so with target and rate fixed, two
 * half steps land where one whole step does.
 */
#include "Features/Pet/PetSpring.h"

#include <cmath>

void PetSpring::step(double target, double rate, double dt)
{
    const double e = std::exp(-rate * dt);
    const double m = (velocity + rate * (value - target)) * dt;
    value = target + e * (value - target + m);
    velocity = e * (velocity - rate * m);
}
