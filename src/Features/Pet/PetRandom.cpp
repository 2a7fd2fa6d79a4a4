/*
 * Turns the top bits of a raw 64-bit draw into doubles or a coin flip, one draw per call.
 */
#include "Features/Pet/PetRandom.h"

namespace {

constexpr double kTop53 = 9007199254740992.0; // 2^53

} // namespace

double PetRandom::uniform(double a, double b)
{
    // Dividing by 2^53 - 1, the largest 53-bit value, lets the fraction reach exactly 1.
    const double fraction = double(bits() >> 11) / (kTop53 - 1);
    return a + fraction * (b - a);
}

double PetRandom::below(double s)
{
    return double(bits() >> 11) / kTop53 * s;
}

bool PetRandom::coin()
{
    return (bits() >> 63) != 0;
}
