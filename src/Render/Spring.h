#pragma once

// A spring described the way the animations of the views are: the time one
// undamped oscillation takes (response, seconds) and how much of the critical
// damping applies (1 = no overshoot).
struct SpringParameters {
    double response = 0.5;
    double dampingFraction = 1.0;
};

// One animated number pulled towards its target by a spring. Stepped with
// the elapsed time; no timer of its own.
class SpringValue
{
public:
    explicit SpringValue(double value = 0);

    double value() const { return m_value; }
    double velocity() const { return m_velocity; }
    double target() const { return m_target; }

    void setTarget(double target) { m_target = target; }
    // Jumps to a value and holds still there.
    void snap(double value);
    void step(double seconds, const SpringParameters& spring);
    // Within epsilon of the target and nearly still.
    bool isSettled(double epsilon = 0.25) const;

private:
    double m_value;
    double m_velocity = 0;
    double m_target;
};
