#pragma once

// A timing curve: maps the linear progress of an animation (0...1) to the
// eased progress, as a cubic Bézier from (0, 0) to (1, 1) with two control
// points. Values are cheap to copy.
class TimingFunction
{
public:
    TimingFunction() = default;
    TimingFunction(double c1x, double c1y, double c2x, double c2y);

    static TimingFunction linear();
    // The standard curves: ease in and out (0.42, 0, 0.58, 1), ease in, ease out.
    static TimingFunction easeInEaseOut();
    static TimingFunction easeIn();
    static TimingFunction easeOut();

    // The eased progress for a linear progress x, clamped to 0...1.
    double valueAt(double x) const;

    bool isLinear() const { return m_linear; }
    bool operator==(const TimingFunction& other) const = default;

private:
    double sampleX(double s) const;
    double sampleY(double s) const;

    double m_c1x = 0;
    double m_c1y = 0;
    double m_c2x = 1;
    double m_c2y = 1;
    bool m_linear = true;
};
