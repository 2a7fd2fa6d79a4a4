/*
 * Turns the seconds since a change into a share of the way done, from closed formulas with no
 * stored state, so a caller may sample any moment in any order. spring() holds the tuning,
 * duration() derives a cut-off from it, and progress() tests that cut-off before it evaluates a
 * curve. fadeProgress() stands apart and takes its timing from the caller.
 */
#include "Features/Notch/NotchMotion.h"

#include <algorithm>
#include <cmath>
#include <numbers>

NotchMotion::Spring NotchMotion::spring(Kind kind)
{
    switch (kind) {
    case Kind::peekSpring:
        return {0.26, 0.66};
    case Kind::openSpring:
        return {0.44, 0.76};
    case Kind::closeSpring:
        return {0.34, 0.92};
    case Kind::toastIn:
        return {0.42, 0.72};
    case Kind::toastOut:
        return {0.36, 0.9};
    case Kind::none:
    case Kind::toastFastOut:
        break;
    }
    return {};
}

double NotchMotion::duration(Kind kind)
{
    if (kind == Kind::none)
        return 0;
    if (kind == Kind::toastFastOut)
        return 0.14;
    const Spring s = spring(kind);
    const double omega = 2 * std::numbers::pi / s.response;
    // Solves exp(-zeta * omega * t) = 1/1000 for t: openSpring gives 6.91 / (0.76 * 14.28), about
    // 0.64 s.
    return std::log(1000.0) / (s.dampingFraction * omega);
}

double NotchMotion::progress(Kind kind, double seconds)
{
    if (kind == Kind::none || seconds >= duration(kind))
        return 1;
    if (seconds <= 0)
        return 0;
    if (kind == Kind::toastFastOut) {
        const double x = seconds / 0.14;
        return x * x * x; // ease-in
    }
    // A mass on a spring released at rest, one unit from where it settles.
    const Spring s = spring(kind);
    const double omega = 2 * std::numbers::pi / s.response;
    const double zeta = s.dampingFraction;
    const double envelope = std::exp(-zeta * omega * seconds);
    if (zeta >= 1)
        return 1 - envelope * (1 + omega * seconds);
    // zeta is below 1 here; at 1, omegaD would be 0 and the next line would divide by it.
    const double omegaD = omega * std::sqrt(1 - zeta * zeta);
    return 1 - envelope * (std::cos(omegaD * seconds) + zeta * omega / omegaD * std::sin(omegaD * seconds));
}

double NotchMotion::fadeProgress(const Fade& fade, double seconds)
{
    const double t = seconds - fade.delay;
    if (t <= 0)
        return 0;
    if (fade.duration <= 0 || t >= fade.duration)
        return 1;
    const double x = t / fade.duration;
    return fade.easeOut ? 1 - (1 - x) * (1 - x) * (1 - x) : x * x * x;
}
