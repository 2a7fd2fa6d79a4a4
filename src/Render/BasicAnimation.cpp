/*
 * Eases the progress through the timing curve, then blends the two stored end values by the
 * result.
 */
#include "Render/BasicAnimation.h"

BasicAnimation::BasicAnimation(KeyPath keyPath, AnimationValue from, AnimationValue to)
    : Animation(keyPath)
    , m_from(std::move(from))
    , m_to(std::move(to))
{
}

AnimationValue BasicAnimation::valueAtProgress(double progress) const
{
    return AnimationValues::interpolate(m_from, m_to, m_timing.valueAt(progress));
}
