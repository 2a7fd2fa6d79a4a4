/*
 * Blends a list of numbers from their current values to a target on a 16 ms timer. animateTo sets
 * the curve and both ends, start restarts the elapsed time, and each tick computes the values
 * through step and emits frame. step stops the timer when the curve's time is up, so isRunning is
 * already false at the last frame.
 */
#include "Features/Notch/NotchAnimator.h"

NotchAnimator::NotchAnimator(QVector<double> initial, QObject* parent)
    : QObject(parent)
    , m_values(initial)
    , m_from(initial)
    , m_to(std::move(initial))
    , m_curve(NotchMotion::Kind::none)
{
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setInterval(kFrameMs);
    connect(&m_timer, &QTimer::timeout, this, &NotchAnimator::tick);
}

void NotchAnimator::animateTo(const QVector<double>& target, NotchMotion::Kind kind)
{
    if (kind == NotchMotion::Kind::none) {
        jumpTo(target);
        return;
    }
    m_curve = kind;
    m_from = m_values;
    m_to = target;
    start();
}

void NotchAnimator::animateTo(const QVector<double>& target, const NotchMotion::Fade& fade)
{
    m_curve = fade;
    m_from = m_values;
    m_to = target;
    start();
}

void NotchAnimator::jumpTo(const QVector<double>& target)
{
    m_timer.stop();
    m_from = target;
    m_to = target;
    m_values = target;
    Q_EMIT frame();
}

void NotchAnimator::start()
{
    m_clock.start();
    // A running timer is left alone; restarting m_clock is enough to begin the new motion.
    if (!m_timer.isActive())
        m_timer.start();
    tick();
}

void NotchAnimator::step(double seconds)
{
    double progress = 1;
    bool done = true;
    if (const auto* kind = std::get_if<NotchMotion::Kind>(&m_curve)) {
        progress = NotchMotion::progress(*kind, seconds);
        done = seconds >= NotchMotion::duration(*kind);
    } else {
        const auto& fade = std::get<NotchMotion::Fade>(m_curve);
        progress = NotchMotion::fadeProgress(fade, seconds);
        done = seconds >= fade.delay + fade.duration;
    }
    // The loop indexes all three lists by the target's size; added entries start at zero.
    m_values.resize(m_to.size());
    m_from.resize(m_to.size());
    // From 10 to 30 at progress 0.25 gives 15. At the end the target is copied, so no rounding
    // remains.
    for (qsizetype i = 0; i < m_to.size(); ++i)
        m_values[i] = done ? m_to[i] : m_from[i] + (m_to[i] - m_from[i]) * progress;
    if (done)
        m_timer.stop();
}

void NotchAnimator::tick()
{
    step(double(m_clock.nsecsElapsed()) / 1e9);
    Q_EMIT frame();
}
