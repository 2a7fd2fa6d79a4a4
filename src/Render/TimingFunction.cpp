/*
 * Evaluates a cubic easing curve by first finding the curve parameter s whose x is the given
 * progress, then reading y at that s. sampleX() and sampleY() are the two halves of the curve, and
 * valueAt() does the search between them.
 */
#include "Render/TimingFunction.h"

#include <algorithm>
#include <cmath>

// The y values are not clamped, so a curve may overshoot 0...1. Control points on the diagonal
// make x(s) and y(s) equal, which lets valueAt() return x unsolved.
TimingFunction::TimingFunction(double c1x, double c1y, double c2x, double c2y)
    : m_c1x(std::clamp(c1x, 0.0, 1.0))
    , m_c1y(c1y)
    , m_c2x(std::clamp(c2x, 0.0, 1.0))
    , m_c2y(c2y)
    , m_linear(c1x == c1y && c2x == c2y)
{
}

TimingFunction TimingFunction::linear()
{
    return TimingFunction();
}

TimingFunction TimingFunction::easeInEaseOut()
{
    return TimingFunction(0.42, 0.0, 0.58, 1.0);
}

TimingFunction TimingFunction::easeIn()
{
    return TimingFunction(0.42, 0.0, 1.0, 1.0);
}

TimingFunction TimingFunction::easeOut()
{
    return TimingFunction(0.0, 0.0, 0.58, 1.0);
}

double TimingFunction::sampleX(double s) const
{
    const double r = 1.0 - s;
    return 3 * r * r * s * m_c1x + 3 * r * s * s * m_c2x + s * s * s;
}

double TimingFunction::sampleY(double s) const
{
    const double r = 1.0 - s;
    return 3 * r * r * s * m_c1y + 3 * r * s * s * m_c2y + s * s * s;
}

double TimingFunction::valueAt(double x) const
{
    x = std::clamp(x, 0.0, 1.0);
    if (m_linear || x == 0.0 || x == 1.0)
        return x;
    // x(s) is monotonic because both control x values lie in 0...1; Newton
    // steps converge fast, bisection catches the flat spots.
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double r = 1.0 - s;
        const double dx = 3 * r * r * m_c1x + 6 * r * s * (m_c2x - m_c1x) + 3 * s * s * (1.0 - m_c2x);
        // For ease in at x = 0.25, the first guess s = 0.25 gives 0.3334, and the slope 1.361
        // moves s to about 0.189.
        const double err = sampleX(s) - x;
        if (std::abs(err) < 1e-9)
            return sampleY(s);
        if (std::abs(dx) < 1e-9)
            break;
        s = std::clamp(s - err / dx, 0.0, 1.0);
    }
    // Reached when the slope was too small to divide by or eight steps were not enough; lo and hi
    // keep the wanted s between them.
    double lo = 0.0;
    double hi = 1.0;
    s = x;
    for (int i = 0; i < 60; ++i) {
        const double v = sampleX(s);
        if (std::abs(v - x) < 1e-10)
            break;
        if (v < x)
            lo = s;
        else
            hi = s;
        s = (lo + hi) / 2;
    }
    return sampleY(s);
}
