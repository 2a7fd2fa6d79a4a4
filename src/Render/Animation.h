#pragma once

#include "Render/AnimationValue.h"
#include "Render/KeyPath.h"

#include <QString>
#include <limits>
#include <optional>

struct LayerPresentation;

// One animation of one layer property over scene time. Times are seconds of
// scene time; the begin time may be negative, which starts the animation
// part-way through its cycle at time 0. Before its begin time an animation
// has no effect; after its last repeat it holds its end value unless it is
// removed on completion.
class Animation
{
public:
    static constexpr double infinite = std::numeric_limits<double>::infinity();

    explicit Animation(KeyPath keyPath);
    virtual ~Animation() = default;

    KeyPath keyPath() const { return m_keyPath; }
    AnimatedProperty property() const { return m_keyPath.property(); }

    double beginTime() const { return m_beginTime; }
    void setBeginTime(double seconds) { m_beginTime = seconds; }
    double duration() const { return m_duration; }
    void setDuration(double seconds) { m_duration = seconds; }
    // One pass forward and, when reversing, one pass back.
    bool autoreverses() const { return m_autoreverses; }
    void setAutoreverses(bool on) { m_autoreverses = on; }
    double repeatCount() const { return m_repeatCount; }
    void setRepeatCount(double count) { m_repeatCount = count; }
    bool isRemovedOnCompletion() const { return m_removedOnCompletion; }
    void setRemovedOnCompletion(bool removed) { m_removedOnCompletion = removed; }
    // The frame rate the animation asks for; the frame driver reads it.
    int preferredFramesPerSecond() const { return m_preferredFps; }
    void setPreferredFramesPerSecond(int fps) { m_preferredFps = fps; }

    // Duration of one cycle: the duration, twice that when reversing.
    double cycle() const { return m_autoreverses ? 2 * m_duration : m_duration; }

    // The linear progress through one pass (0...1, already mirrored on the
    // way back) at scene time t; nothing while the animation has no effect.
    std::optional<double> progressAt(double t) const;

    // Writes the animation's value at progress p into the presentation.
    virtual void apply(double progress, LayerPresentation& state) const;
    // The animated value at a progress.
    virtual AnimationValue valueAtProgress(double progress) const = 0;

    // Stores a value into the property this animation drives.
    static void assign(AnimatedProperty property, const AnimationValue& value, LayerPresentation& state);

private:
    KeyPath m_keyPath;
    double m_beginTime = 0.0;
    double m_duration = 0.25;
    bool m_autoreverses = false;
    double m_repeatCount = infinite;
    bool m_removedOnCompletion = false;
    int m_preferredFps = 30;
};
