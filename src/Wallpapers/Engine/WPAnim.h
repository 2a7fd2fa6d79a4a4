#pragma once

#include "Render/BasicAnimation.h"
#include "Render/KeyframeAnimation.h"
#include "Render/TimingFunction.h"

#include <QPainterPath>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Layer;

// The looping habits every scene animation follows: repeats forever, kept
// after completion, asks for 30 frames per second, added under "wp." and
// its key path (a second one of the same key path replaces the first), and
// a phase p in [0, 1) becomes the begin time -1 - p * cycle (the cycle is
// twice the duration when the animation reverses).
namespace WPAnim {
// The standard ease-in-ease-out curve.
const TimingFunction& ease();
const TimingFunction& linear();
// The cubic curve with control points (0.15, 0.45) and (0.3, 1.0).
const TimingFunction& easeOut();

// The begin time of a phase.
double beginTime(double phase, double cycle);
} // namespace WPAnim

// A basic animation of a key path from one value to another.
std::shared_ptr<BasicAnimation> wpAnimate(Layer& layer, KeyPath keyPath, AnimationValue from, AnimationValue to,
    double duration, bool autoreverses = false, const TimingFunction& timing = WPAnim::ease(), double phase = 0.0,
    const QString& keyPrefix = QStringLiteral("wp."));

// A keyframe animation: values, optional key times, duration and mode; with
// a timing curve and a linear or cubic mode, one copy of it per segment.
std::shared_ptr<KeyframeAnimation> wpKeyframes(Layer& layer, KeyPath keyPath, std::vector<AnimationValue> values,
    std::optional<std::vector<double>> keyTimes, double duration,
    KeyframeAnimation::CalculationMode mode = KeyframeAnimation::CalculationMode::linear,
    std::optional<TimingFunction> timing = std::nullopt, double phase = 0.0,
    const QString& keyPrefix = QStringLiteral("wp."));

// Moves the layer's position along the path at constant speed, one lap per
// duration, under "wp.follow"; optionally turning it along the way.
std::shared_ptr<KeyframeAnimation> wpFollow(
    Layer& layer, const QPainterPath& path, double duration, double phase = 0.0, bool autoRotate = false);
