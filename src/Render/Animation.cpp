#include "Render/Animation.h"

#include "Render/LayerPresentation.h"

#include <cmath>

Animation::Animation(KeyPath keyPath)
    : m_keyPath(keyPath)
{
}

std::optional<double> Animation::progressAt(double t) const
{
    const double local = t - m_beginTime;
    if (local < 0.0)
        return std::nullopt;
    if (m_duration <= 0.0)
        return 1.0;
    const double cycleLength = cycle();
    const double total = cycleLength * m_repeatCount;
    if (std::isfinite(total) && local >= total) {
        if (m_removedOnCompletion)
            return std::nullopt;
        // Held at the end: a reversing animation ends where it started.
        return m_autoreverses ? 0.0 : 1.0;
    }
    double p = std::fmod(local, cycleLength);
    if (m_autoreverses && p > m_duration)
        p = cycleLength - p;
    return p / m_duration;
}

void Animation::apply(double progress, LayerPresentation& state) const
{
    assign(m_keyPath.property(), valueAtProgress(progress), state);
}

void Animation::assign(AnimatedProperty property, const AnimationValue& value, LayerPresentation& state)
{
    const double* number = std::get_if<double>(&value);
    const QPointF* point = std::get_if<QPointF>(&value);
    switch (property) {
    case AnimatedProperty::opacity:
        if (number)
            state.opacity = *number;
        break;
    case AnimatedProperty::position:
        if (point)
            state.position = *point;
        break;
    case AnimatedProperty::positionX:
        if (number)
            state.position.setX(*number);
        break;
    case AnimatedProperty::positionY:
        if (number)
            state.position.setY(*number);
        break;
    case AnimatedProperty::scale:
        if (number) {
            state.scaleX = *number;
            state.scaleY = *number;
        }
        break;
    case AnimatedProperty::scaleX:
        if (number)
            state.scaleX = *number;
        break;
    case AnimatedProperty::scaleY:
        if (number)
            state.scaleY = *number;
        break;
    case AnimatedProperty::rotationZ:
        if (number)
            state.rotation = *number;
        break;
    case AnimatedProperty::translation:
        if (point)
            state.translation = *point;
        break;
    case AnimatedProperty::translationX:
        if (number)
            state.translation.setX(*number);
        break;
    case AnimatedProperty::translationY:
        if (number)
            state.translation.setY(*number);
        break;
    case AnimatedProperty::path:
        if (const auto* path = std::get_if<QPainterPath>(&value))
            state.path = *path;
        break;
    }
}
