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
    const std::vector<double>& values() const { return m_values; }

private:
    std::vector<double> m_values;
};
