/*
 * Fills a ring of random values once, then answers a position by blending the two lattice values
 * around it.
 */
#include "Wallpapers/Engine/ValueNoise1D.h"

#include "Wallpapers/Engine/SceneEasing.h"

#include <algorithm>
#include <cmath>

ValueNoise1D::ValueNoise1D(SceneRNG& rng, int period)
{
    const int n = std::max(period, 1);
    m_values.reserve(size_t(n));
    for (int i = 0; i < n; ++i)
        m_values.push_back(rng.unit());
}

double ValueNoise1D::operator()(double x) const
{
    const auto n = static_cast<long long>(m_values.size());
    const double base = std::floor(x);
    const long long i = static_cast<long long>(base);
    // The remainder keeps the sign of i, so n is added: with n = 8, i = -3 becomes 5, and negative
    // x reads the same ring.
    const long long i0 = ((i % n) + n) % n;
    const long long i1 = (i0 + 1) % n;
    const double t = x - base;
    const double s = SceneEasing::smoothstep(t);
    return m_values[size_t(i0)] + s * (m_values[size_t(i1)] - m_values[size_t(i0)]);
}

double ValueNoise1D::octaves(double x, double offset, int count) const
{
    double sum = 0;
    double weights = 0;
    double weight = 1;
    double frequency = 1;
    for (int i = 0; i < count; ++i) {
        sum += weight * (*this)(frequency * x + offset);
        weights += weight;
        weight *= 0.5;
        frequency *= 2.03;
    }
    // Three octaves weigh 1 + 0.5 + 0.25 = 1.75; a count of 0 has no weight and gives 0 without
    // dividing.
    return weights > 0 ? sum / weights : 0;
}
