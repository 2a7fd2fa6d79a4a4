#pragma once

#include "Wallpapers/Engine/SceneRNG.h"

#include <vector>

// Periodic one-dimensional value noise: smoothstep between lattice values
// drawn from a scene's generator, repeating every `period` units.
class ValueNoise1D
{
public:
    // Draws `period` (at least 1) unit values from the generator.
    ValueNoise1D(SceneRNG& rng, int period);

    double operator()(double x) const;
    // Layered noise: octave i has 2.03^i times the frequency and half the
    // weight of the one before, all shifted by offset; the sum is scaled
    // back into [0, 1]. The odd factor keeps the octaves' lattices apart.
    double octaves(double x, double offset, int count) const;
    const std::vector<double>& values() const { return m_values; }

private:
    std::vector<double> m_values;
};
