#pragma once

#include "Render/Animation.h"
#include "Render/PathSampler.h"
#include "Render/TimingFunction.h"

#include <vector>

// A run of values at key times. Calculation modes: linear (straight between
// neighbours), discrete (each value holds until the next key time), paced
// (key times ignored, even speed over the whole run), cubic (a smooth
// Catmull-Rom curve through the values). In linear and cubic mode each
// segment may have a timing curve of its own. With a path, the animation
// moves "position" along it at constant speed, optionally turning the layer
// to the direction of travel.
class KeyframeAnimation : public Animation
{
public:
    enum class CalculationMode { linear, discrete, paced, cubic };
    enum class RotationMode { none, autoRotate };

    explicit KeyframeAnimation(KeyPath keyPath);

    const std::vector<AnimationValue>& values() const { return m_values; }
    void setValues(std::vector<AnimationValue> values);
    // One per value, from 0 to 1 and rising; empty spreads them evenly. In
    // discrete mode a list one longer than the values gives each value's end.
    const std::vector<double>& keyTimes() const { return m_keyTimes; }
    void setKeyTimes(std::vector<double> keyTimes) { m_keyTimes = std::move(keyTimes); }
    CalculationMode calculationMode() const { return m_mode; }
    void setCalculationMode(CalculationMode mode);
    // One per segment (values - 1); empty means linear pacing.
    const std::vector<TimingFunction>& timingFunctions() const { return m_timingFunctions; }
    void setTimingFunctions(std::vector<TimingFunction> timings) { m_timingFunctions = std::move(timings); }

    // Follows the path (for "position"); the path's own length sets the pace.
    void setPath(const QPainterPath& path);
    bool hasPath() const { return !m_path.isEmpty(); }
    RotationMode rotationMode() const { return m_rotationMode; }
    void setRotationMode(RotationMode mode) { m_rotationMode = mode; }

    void apply(double progress, LayerPresentation& state) const override;
    AnimationValue valueAtProgress(double progress) const override;

private:
    void updatePacing();
    double keyTime(size_t index) const;

    std::vector<AnimationValue> m_values;
    std::vector<double> m_keyTimes;
    std::vector<double> m_pacedTimes;
    std::vector<TimingFunction> m_timingFunctions;
    CalculationMode m_mode = CalculationMode::linear;
    PathSampler m_path;
    RotationMode m_rotationMode = RotationMode::none;
};
