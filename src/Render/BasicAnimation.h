#pragma once

#include "Render/Animation.h"
#include "Render/TimingFunction.h"

// From one value to another over the duration, eased by one timing curve.
class BasicAnimation : public Animation
{
public:
    BasicAnimation(KeyPath keyPath, AnimationValue from, AnimationValue to);

    const AnimationValue& fromValue() const { return m_from; }
    const AnimationValue& toValue() const { return m_to; }
    const TimingFunction& timingFunction() const { return m_timing; }
    void setTimingFunction(const TimingFunction& timing) { m_timing = timing; }

    AnimationValue valueAtProgress(double progress) const override;

private:
    AnimationValue m_from;
    AnimationValue m_to;
    TimingFunction m_timing;
};
