/*
 * Integrates a damped spring over the elapsed time in short slices. Velocity persists between
 * step() calls, so a new target bends the motion instead of restarting it, until snap() clears it.
 */
#include "Render/Spring.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {
// Small fixed steps keep the integration stable whatever the frame gap.
constexpr double kMaxStep = 1.0 / 480.0;
} // namespace

SpringValue::SpringValue(double value)
    : m_value(value)
    , m_target(value)
{
}

void SpringValue::snap(double value)
{
    m_value = value;
    m_target = value;
    m_velocity = 0;
}

void SpringValue::step(double seconds, const SpringParameters& spring)
{
    const double response = std::max(spring.response, 1e-3);
    const double omega = 2 * std::numbers::pi / response;
    const double stiffness = omega * omega;
    const double damping = 2 * std::max(spring.dampingFraction, 0.0) * omega;
    double left = std::max(seconds, 0.0);
    while (left > 0) {
        const double dt = std::min(left, kMaxStep);
        const double acceleration = -stiffness * (m_value - m_target) - damping * m_velocity;
        // Velocity first, then the value with the new velocity: the other order would feed energy
        // into an undamped spring.
        m_velocity += acceleration * dt;
        m_value += m_velocity * dt;
        left -= dt;
    }
}

bool SpringValue::isSettled(double epsilon) const
{
    // Both tests are needed: a spring swinging through its target is close but still fast.
    return std::abs(m_value - m_target) < epsilon && std::abs(m_velocity) < epsilon * 4;
}
