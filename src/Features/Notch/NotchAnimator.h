#pragma once

#include "Features/Notch/NotchMotion.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>
#include <QVector>
#include <variant>

// Moves a handful of numbers together from where they are now to new
// targets, along a spring or a delayed fade, and reports every frame. A new
// target mid-way starts from the values on screen, so nothing jumps.
class NotchAnimator : public QObject
{
    Q_OBJECT
public:
    static constexpr int kFrameMs = 16;

    explicit NotchAnimator(QVector<double> initial, QObject* parent = nullptr);

    void animateTo(const QVector<double>& target, NotchMotion::Kind kind);
    void animateTo(const QVector<double>& target, const NotchMotion::Fade& fade);
    void jumpTo(const QVector<double>& target);

    const QVector<double>& values() const { return m_values; }
    double value(int index) const { return m_values.value(index); }
    const QVector<double>& target() const { return m_to; }
    bool isRunning() const { return m_timer.isActive(); }
    // Computes the values at `seconds` after the start (for tests and
    // benchmarks that step the motion by hand).
    void step(double seconds);

Q_SIGNALS:
    void frame();

private:
    void start();
    void tick();

    QVector<double> m_values;
    QVector<double> m_from;
    QVector<double> m_to;
    std::variant<NotchMotion::Kind, NotchMotion::Fade> m_curve;
    QTimer m_timer;
    QElapsedTimer m_clock;
};
