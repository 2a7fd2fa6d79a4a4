/*
 * Adds a constant to the state, wrapping modulo 2^64, and scrambles a copy, so equal seeds replay
 * equal draws.
 */
#include "Wallpapers/Engine/SceneRNG.h"

quint64 SceneRNG::next()
{
    state += 0x9E3779B97F4A7C15ULL;
    quint64 z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
}

double SceneRNG::unit()
{
    return double(next() >> 11) * 0x1.0p-53;
}

double SceneRNG::range(double lo, double hi)
{
    return lo + (hi - lo) * unit();
}
