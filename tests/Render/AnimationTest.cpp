#include "Render/BasicAnimation.h"
#include "Render/KeyframeAnimation.h"
#include "Render/Layer.h"
#include "Render/LayerPresentation.h"
#include "Render/TimingFunction.h"

#include <QPainterPath>
#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

namespace {

using Mode = KeyframeAnimation::CalculationMode;

double number(const AnimationValue& value)
{
    return std::get<double>(value);
}

QPointF point(const AnimationValue& value)
{
    return std::get<QPointF>(value);
}

std::shared_ptr<KeyframeAnimation> keyframes(std::vector<AnimationValue> values, Mode mode)
{
    auto animation = std::make_shared<KeyframeAnimation>(KeyPath("opacity"));
    animation->setValues(std::move(values));
    animation->setCalculationMode(mode);
    animation->setDuration(1.0);
    return animation;
}

} // namespace

TEST(TimingFunction, CurvesKeepTheirEndsAndShape)
{
    const TimingFunction ease = TimingFunction::easeInEaseOut();
    EXPECT_DOUBLE_EQ(ease.valueAt(0), 0);
    EXPECT_DOUBLE_EQ(ease.valueAt(1), 1);
    EXPECT_NEAR(ease.valueAt(0.5), 0.5, 1e-6);
    // Symmetric about the middle, slow at both ends.
    EXPECT_NEAR(ease.valueAt(0.2) + ease.valueAt(0.8), 1.0, 1e-6);
    EXPECT_LT(ease.valueAt(0.1), 0.1);
    EXPECT_DOUBLE_EQ(TimingFunction::linear().valueAt(0.3), 0.3);
    // A curve that starts fast is ahead of linear early on.
    EXPECT_GT(TimingFunction(0.15, 0.45, 0.3, 1.0).valueAt(0.2), 0.4);
    double previous = 0;
    for (int i = 1; i <= 100; ++i) {
        const double v = ease.valueAt(i / 100.0);
        EXPECT_GE(v, previous);
        previous = v;
    }
}

TEST(BasicAnimation, ReversingAnimationMirrorsItsSecondHalf)
{
    BasicAnimation animation("opacity", 0.0, 10.0);
    animation.setDuration(5);
    animation.setAutoreverses(true);
    animation.setBeginTime(0);
    struct Case {
        double t;
        double expected;
    };
    const Case cases[] = {{0, 0}, {2, 4}, {5, 10}, {7, 6}, {10, 0}, {12, 4}, {17, 6}};
    for (const Case& c : cases) {
        const auto progress = animation.progressAt(c.t);
        ASSERT_TRUE(progress) << c.t;
        EXPECT_NEAR(number(animation.valueAtProgress(*progress)), c.expected, 1e-9) << "t = " << c.t;
    }
}

TEST(BasicAnimation, BeginTimeGatesAndNegativeBeginStartsMidCycle)
{
    BasicAnimation animation("opacity", 0.0, 1.0);
    animation.setDuration(4);
    animation.setBeginTime(2);
    EXPECT_FALSE(animation.progressAt(1.9));
    EXPECT_NEAR(*animation.progressAt(3), 0.25, 1e-12);

    // Begin time -1 - phase * cycle: at scene time 0 the animation is one
    // second plus the phase into its cycle.
    animation.setBeginTime(-1 - 0.5 * 4);
    EXPECT_NEAR(*animation.progressAt(0), 0.75, 1e-12);
}

TEST(BasicAnimation, FiniteRepeatsHoldTheEndOrGoAway)
{
    BasicAnimation animation("opacity", 0.0, 1.0);
    animation.setDuration(2);
    animation.setRepeatCount(1);
    EXPECT_DOUBLE_EQ(*animation.progressAt(5), 1.0);
    animation.setAutoreverses(true);
    EXPECT_DOUBLE_EQ(*animation.progressAt(5), 0.0);
    animation.setRemovedOnCompletion(true);
    EXPECT_FALSE(animation.progressAt(5));
}

TEST(KeyframeAnimation, LinearWithKeyTimesAndSegmentTimings)
{
    auto fade = keyframes({0.0, 1.0, 1.0, 0.0}, Mode::linear);
    fade->setKeyTimes({0, 0.06, 0.88, 1});
    EXPECT_NEAR(number(fade->valueAtProgress(0.03)), 0.5, 1e-9);
    EXPECT_NEAR(number(fade->valueAtProgress(0.5)), 1.0, 1e-9);
    EXPECT_NEAR(number(fade->valueAtProgress(0.94)), 0.5, 1e-9);

    // Each segment eases on its own.
    auto eased = keyframes({0.0, 10.0, 20.0}, Mode::linear);
    eased->setTimingFunctions({TimingFunction::easeInEaseOut(), TimingFunction::easeInEaseOut()});
    const double e = TimingFunction::easeInEaseOut().valueAt(0.5);
    EXPECT_NEAR(number(eased->valueAtProgress(0.25)), 10 * e, 1e-9);
    EXPECT_NEAR(number(eased->valueAtProgress(0.6)), 10 + 10 * TimingFunction::easeInEaseOut().valueAt(0.2), 1e-9);
}

TEST(KeyframeAnimation, CubicPassesThroughValuesAndCurvesBetween)
{
    auto cubic = keyframes({0.0, 10.0, 40.0}, Mode::cubic);
    EXPECT_NEAR(number(cubic->valueAtProgress(0.5)), 10.0, 1e-9);
    // Catmull-Rom with the end point doubled: 3.125, where a straight line
    // would give 5.
    EXPECT_NEAR(number(cubic->valueAtProgress(0.25)), 3.125, 1e-9);
    auto line = keyframes({0.0, 10.0, 40.0}, Mode::linear);
    EXPECT_NEAR(number(line->valueAtProgress(0.25)), 5.0, 1e-9);

    auto points = std::make_shared<KeyframeAnimation>(KeyPath("position"));
    points->setValues({QPointF(0, 0), QPointF(10, 0), QPointF(40, 0)});
    points->setCalculationMode(Mode::cubic);
    EXPECT_NEAR(point(points->valueAtProgress(0.25)).x(), 3.125, 1e-9);
}

TEST(KeyframeAnimation, DiscreteHoldsEachValue)
{
    auto steps = keyframes({1.0, 2.0, 3.0}, Mode::discrete);
    EXPECT_EQ(number(steps->valueAtProgress(0.1)), 1.0);
    EXPECT_EQ(number(steps->valueAtProgress(0.4)), 2.0);
    EXPECT_EQ(number(steps->valueAtProgress(0.9)), 3.0);
    steps->setKeyTimes({0, 0.8, 0.9, 1});
    EXPECT_EQ(number(steps->valueAtProgress(0.5)), 1.0);
    EXPECT_EQ(number(steps->valueAtProgress(0.85)), 2.0);
}

TEST(KeyframeAnimation, PacedMovesAtEvenSpeedIgnoringKeyTimes)
{
    auto paced = std::make_shared<KeyframeAnimation>(KeyPath("position"));
    paced->setValues({QPointF(0, 0), QPointF(10, 0), QPointF(10, 30)});
    paced->setKeyTimes({0, 0.9, 1});
    paced->setCalculationMode(Mode::paced);
    EXPECT_EQ(point(paced->valueAtProgress(0.25)), QPointF(10, 0));
    const QPointF later = point(paced->valueAtProgress(0.625));
    EXPECT_NEAR(later.x(), 10, 1e-9);
    EXPECT_NEAR(later.y(), 15, 1e-9);
}

TEST(KeyframeAnimation, PathFollowKeepsConstantSpeedAndTurnsAlong)
{
    QPainterPath square;
    square.moveTo(0, 0);
    square.lineTo(300, 0); // a long side and three short ones
    square.lineTo(300, 100);
    square.lineTo(0, 100);
    square.lineTo(0, 0);
    KeyframeAnimation follow("position");
    follow.setPath(square);
    follow.setCalculationMode(Mode::paced);
    follow.setRotationMode(KeyframeAnimation::RotationMode::autoRotate);

    struct Case {
        double progress;
        QPointF at;
        double angle;
    };
    const Case cases[] = {
        {0.125, QPointF(100, 0), 0},
        {0.4, QPointF(300, 20), std::numbers::pi / 2},
        {0.7, QPointF(140, 100), std::numbers::pi},
    };
    for (const Case& c : cases) {
        LayerPresentation state;
        follow.apply(c.progress, state);
        EXPECT_NEAR(state.position.x(), c.at.x(), 1e-6) << c.progress;
        EXPECT_NEAR(state.position.y(), c.at.y(), 1e-6) << c.progress;
        EXPECT_NEAR(std::abs(state.pathRotation), c.angle, 1e-9) << c.progress;
    }
}

TEST(KeyframeAnimation, PathMorphBlendsMatchingOutlines)
{
    QPainterPath from;
    from.moveTo(0, 0);
    from.cubicTo(10, 0, 20, 0, 30, 0);
    QPainterPath to;
    to.moveTo(0, 10);
    to.cubicTo(10, 20, 20, 20, 30, 10);
    auto morph = std::make_shared<KeyframeAnimation>(KeyPath("path"));
    morph->setValues({from, to});
    const QPainterPath half = std::get<QPainterPath>(morph->valueAtProgress(0.5));
    ASSERT_EQ(half.elementCount(), 4);
    EXPECT_EQ(QPointF(half.elementAt(0)), QPointF(0, 5));
    EXPECT_EQ(QPointF(half.elementAt(1)), QPointF(10, 10));
    EXPECT_EQ(QPointF(half.elementAt(3)), QPointF(30, 5));

    // Outlines of another structure cannot blend: the first holds until the end.
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(5, 5);
    morph->setValues({from, line});
    EXPECT_EQ(std::get<QPainterPath>(morph->valueAtProgress(0.5)).elementCount(), 4);
}

TEST(Layer, TransformPartsComposeTranslateRotateScaleAboutTheAnchor)
{
    Layer layer;
    layer.setBounds(QRectF(0, 0, 10, 10));
    layer.setPosition(QPointF(50, 50));
    layer.setScale(2);
    layer.setRotation(std::numbers::pi / 2);
    layer.setTranslation(QPointF(5, 0));
    const QTransform m = layer.presentationAt(0).toParent();
    // The anchor (the centre) lands on the position plus the unrotated translation.
    EXPECT_EQ(m.map(QPointF(5, 5)), QPointF(55, 50));
    // The top-left corner: (-5, -5) scaled to (-10, -10), turned a quarter
    // clockwise to (10, -10).
    const QPointF corner = m.map(QPointF(0, 0));
    EXPECT_NEAR(corner.x(), 65, 1e-9);
    EXPECT_NEAR(corner.y(), 40, 1e-9);
}

TEST(Layer, AnimationsOverrideTheirPropertyAndReplaceByKey)
{
    Layer layer;
    layer.setOpacity(0.2);
    auto first = std::make_shared<BasicAnimation>(KeyPath("opacity"), 0.0, 1.0);
    first->setDuration(10);
    layer.addAnimation(first, QStringLiteral("wp.opacity"));
    EXPECT_NEAR(layer.presentationAt(5).opacity, 0.5, 1e-9);
    EXPECT_NEAR(layer.presentationAt(-1).opacity, 0.2, 1e-9); // not begun: the model value
    auto second = std::make_shared<BasicAnimation>(KeyPath("opacity"), 1.0, 1.0);
    layer.addAnimation(second, QStringLiteral("wp.opacity"));
    EXPECT_EQ(layer.animations().size(), 1u);
    EXPECT_NEAR(layer.presentationAt(5).opacity, 1.0, 1e-9);
}

// Each key path drives its own field of the presentation and no other: a
// path mapped to a neighbour (x for y, scale for one axis) shows here.
TEST(KeyPath, EachPathDrivesItsOwnField)
{
    struct Case {
        KeyPath path;
        AnimationValue value;
        LayerPresentation expected;
    };
    const auto with = [](auto change) {
        LayerPresentation state;
        change(state);
        return state;
    };
    const QPointF point(7, 9);
    const std::vector<Case> cases = {
        {"opacity", 0.25, with([](LayerPresentation& s) { s.opacity = 0.25; })},
        {"position", point, with([&](LayerPresentation& s) { s.position = point; })},
        {"position.x", 3.0, with([](LayerPresentation& s) { s.position.setX(3); })},
        {"position.y", 3.0, with([](LayerPresentation& s) { s.position.setY(3); })},
        {"transform.scale", 2.0, with([](LayerPresentation& s) { s.scaleX = s.scaleY = 2; })},
        {"transform.scale.x", 2.0, with([](LayerPresentation& s) { s.scaleX = 2; })},
        {"transform.scale.y", 2.0, with([](LayerPresentation& s) { s.scaleY = 2; })},
        {"transform.rotation.z", 0.5, with([](LayerPresentation& s) { s.rotation = 0.5; })},
        {"transform.rotation", 0.5, with([](LayerPresentation& s) { s.rotation = 0.5; })},
        {"transform.translation", point, with([&](LayerPresentation& s) { s.translation = point; })},
        {"transform.translation.x", 4.0, with([](LayerPresentation& s) { s.translation.setX(4); })},
        {"transform.translation.y", 4.0, with([](LayerPresentation& s) { s.translation.setY(4); })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.text().toStdString());
        LayerPresentation state;
        BasicAnimation(c.path, c.value, c.value).apply(1.0, state);
        EXPECT_EQ(state.opacity, c.expected.opacity);
        EXPECT_EQ(state.position, c.expected.position);
        EXPECT_EQ(state.scaleX, c.expected.scaleX);
        EXPECT_EQ(state.scaleY, c.expected.scaleY);
        EXPECT_EQ(state.rotation, c.expected.rotation);
        EXPECT_EQ(state.translation, c.expected.translation);
    }
}
