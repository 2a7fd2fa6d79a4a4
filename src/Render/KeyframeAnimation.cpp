/*
 * Turns progress into an animated value, by following a path or by moving between listed values. A
 * path that is not empty takes precedence over the values. Otherwise the mode decides: discrete
 * picks one value, while the others find the segment around the progress and blend its ends.
 * Setting the values or the mode recomputes the paced key times, so either may come first.
 */
#include "Render/KeyframeAnimation.h"

#include "Render/LayerPresentation.h"

#include <algorithm>
#include <cmath>

KeyframeAnimation::KeyframeAnimation(KeyPath keyPath)
    : Animation(keyPath)
{
}

void KeyframeAnimation::setValues(std::vector<AnimationValue> values)
{
    m_values = std::move(values);
    updatePacing();
}

void KeyframeAnimation::setCalculationMode(CalculationMode mode)
{
    m_mode = mode;
    updatePacing();
}

void KeyframeAnimation::setPath(const QPainterPath& path)
{
    m_path = PathSampler(path);
}

void KeyframeAnimation::updatePacing()
{
    // Paced key times: each segment gets the share of the run its length has.
    m_pacedTimes.clear();
    if (m_mode != CalculationMode::paced || m_values.size() < 2)
        return;
    // Distances of 30 and 10 between three values give the sums 0, 30, 40 and the key times 0,
    // 0.75, 1. If all values coincide, the times are spaced evenly.
    std::vector<double> running {0.0};
    for (size_t i = 1; i < m_values.size(); ++i)
        running.push_back(running.back() + AnimationValues::distance(m_values[i - 1], m_values[i]));
    const double total = running.back();
    for (size_t i = 0; i < running.size(); ++i)
        m_pacedTimes.push_back(total > 0 ? running[i] / total : double(i) / double(running.size() - 1));
}

double KeyframeAnimation::keyTime(size_t index) const
{
    if (!m_pacedTimes.empty())
        return m_pacedTimes[index];
    // A list shorter than the values is ignored entirely in favour of even spacing.
    if (m_keyTimes.size() >= m_values.size())
        return m_keyTimes[index];
    return m_values.size() < 2 ? 0.0 : double(index) / double(m_values.size() - 1);
}

void KeyframeAnimation::apply(double progress, LayerPresentation& state) const
{
    if (!m_path.isEmpty()) {
        state.position = m_path.pointAt(progress);
        if (m_rotationMode == RotationMode::autoRotate)
            state.pathRotation = m_path.angleAt(progress);
        return;
    }
    Animation::apply(progress, state);
}

AnimationValue KeyframeAnimation::valueAtProgress(double progress) const
{
    if (!m_path.isEmpty())
        return m_path.pointAt(progress);
    if (m_values.empty())
        return 0.0;
    const size_t n = m_values.size();
    if (n == 1)
        return m_values.front();

    if (m_mode == CalculationMode::discrete) {
        // Value i holds from its key time until the next one.
        if (m_keyTimes.size() == n + 1 || m_keyTimes.size() == n) {
            size_t index = 0;
            for (size_t i = 0; i < n; ++i) {
                if (progress >= m_keyTimes[i])
                    index = i;
            }
            return m_values[index];
        }
        // Without fitting key times the run is split into n equal holds: with four values, 0.5
        // picks index 2, and the cap keeps 1.0 on index 3.
        const size_t index = std::min(size_t(std::max(progress, 0.0) * double(n)), n - 1);
        return m_values[index];
    }

    if (progress <= keyTime(0))
        return m_values.front();
    if (progress >= keyTime(n - 1))
        return m_values.back();
    size_t segment = 0;
    while (segment + 2 < n && progress >= keyTime(segment + 1))
        ++segment;
    const double start = keyTime(segment);
    const double span = keyTime(segment + 1) - start;
    // With key times 0, 0.5, 1, progress 0.6 lies in segment 1 at local 0.2. A segment of no
    // length counts as finished.
    double local = span > 0 ? (progress - start) / span : 1.0;
    if (m_mode != CalculationMode::paced && segment < m_timingFunctions.size())
        local = m_timingFunctions[segment].valueAt(local);

    if (m_mode == CalculationMode::cubic) {
        // The first and last segments lack an outer neighbour, so their own end value is repeated.
        const AnimationValue& p0 = m_values[segment == 0 ? 0 : segment - 1];
        const AnimationValue& p3 = m_values[std::min(segment + 2, n - 1)];
        return AnimationValues::catmullRom(p0, m_values[segment], m_values[segment + 1], p3, local);
    }
    return AnimationValues::interpolate(m_values[segment], m_values[segment + 1], local);
}
