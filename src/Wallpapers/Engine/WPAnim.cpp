/*
 * Builds looping animations and attaches them to layers. Each builder sets up its animation,
 * passes it through loopForever, turns the phase into a begin time, adds it to the layer under a
 * string key and returns it.
 */
#include "Wallpapers/Engine/WPAnim.h"

#include "Render/Layer.h"

#include <algorithm>

namespace WPAnim {

const TimingFunction& ease()
{
    static const TimingFunction curve = TimingFunction::easeInEaseOut();
    return curve;
}

const TimingFunction& linear()
{
    static const TimingFunction curve = TimingFunction::linear();
    return curve;
}

const TimingFunction& easeOut()
{
    static const TimingFunction curve(0.15, 0.45, 0.3, 1.0);
    return curve;
}

double beginTime(double phase, double cycle)
{
    // Phase 0.25 of an 8 second cycle gives -3. For phases from 0 up the result is at most -1, so
    // the loop has begun before scene time 0.
    return -1.0 - phase * cycle;
}

} // namespace WPAnim

namespace {

void loopForever(Animation& animation)
{
    animation.setRepeatCount(Animation::infinite);
    animation.setRemovedOnCompletion(false);
    animation.setPreferredFramesPerSecond(30);
}

} // namespace

std::shared_ptr<BasicAnimation> wpAnimate(Layer& layer, KeyPath keyPath, AnimationValue from, AnimationValue to,
    double duration, bool autoreverses, const TimingFunction& timing, double phase, const QString& keyPrefix)
{
    auto animation = std::make_shared<BasicAnimation>(keyPath, std::move(from), std::move(to));
    animation->setDuration(duration);
    animation->setAutoreverses(autoreverses);
    animation->setTimingFunction(timing);
    loopForever(*animation);
    // The cycle is read only after the duration and the reversal are set, since it depends on
    // both: 4 seconds reversing make a cycle of 8, so phase 0.5 begins at -5.
    animation->setBeginTime(WPAnim::beginTime(phase, animation->cycle()));
    layer.addAnimation(animation, keyPrefix + keyPath.text());
    return animation;
}

std::shared_ptr<KeyframeAnimation> wpKeyframes(Layer& layer, KeyPath keyPath, std::vector<AnimationValue> values,
    std::optional<std::vector<double>> keyTimes, double duration, KeyframeAnimation::CalculationMode mode,
    std::optional<TimingFunction> timing, double phase, const QString& keyPrefix)
{
    auto animation = std::make_shared<KeyframeAnimation>(keyPath);
    // Counted before the move below, after which the vector's size can no longer be relied on.
    const size_t count = values.size();
    animation->setValues(std::move(values));
    if (keyTimes)
        animation->setKeyTimes(std::move(*keyTimes));
    animation->setDuration(duration);
    animation->setCalculationMode(mode);
    // In the other modes a given timing curve is ignored.
    if (timing
        && (mode == KeyframeAnimation::CalculationMode::linear || mode == KeyframeAnimation::CalculationMode::cubic)) {
        // Five values have four segments between them, so four copies; an empty or single-value
        // list still gets one.
        const size_t segments = std::max<size_t>(count > 0 ? count - 1 : 0, 1);
        animation->setTimingFunctions(std::vector<TimingFunction>(segments, *timing));
    }
    loopForever(*animation);
    animation->setBeginTime(WPAnim::beginTime(phase, duration));
    layer.addAnimation(animation, keyPrefix + keyPath.text());
    return animation;
}

std::shared_ptr<KeyframeAnimation> wpFollow(
    Layer& layer, const QPainterPath& path, double duration, double phase, bool autoRotate)
{
    auto animation = std::make_shared<KeyframeAnimation>(KeyPath("position"));
    animation->setPath(path);
    animation->setCalculationMode(KeyframeAnimation::CalculationMode::paced);
    animation->setRotationMode(
        autoRotate ? KeyframeAnimation::RotationMode::autoRotate : KeyframeAnimation::RotationMode::none);
    animation->setDuration(duration);
    loopForever(*animation);
    animation->setBeginTime(WPAnim::beginTime(phase, duration));
    // The fixed key differs from the "wp.position" a position animation gets by default, so the
    // two do not replace each other, while a second follow on the same layer replaces the first.
    layer.addAnimation(animation, QStringLiteral("wp.follow"));
    return animation;
}
