#pragma once

#include <QColor>
#include <QWidget>

#include <array>
#include <memory>

class Clock;
class ReduceMotion;
class Scheduler;
class TimerHandle;

// Four small bars that bounce while a track without a known length plays,
// in place of a progress line. They run at most 30 frames a second and only
// while playing: paused, they settle low and no frame is drawn; when the
// desktop asks for less motion they stand still at a playing pose.
class EqualizerBars : public QWidget
{
    Q_OBJECT
public:
    EqualizerBars(
        const QColor& color, Clock& clock, Scheduler& scheduler, ReduceMotion& motion, QWidget* parent = nullptr);
    ~EqualizerBars() override;

    void setPlaying(bool playing);
    bool isPlaying() const { return m_playing; }
    // Whether frames are being drawn on a schedule now.
    bool isAnimating() const;

    // The bars' heights at a moment, seconds on the animation clock: 4
    // points each when not playing, else between 4 and 18.
    static std::array<double, 4> heights(double seconds, bool playing);

    QSize sizeHint() const override { return QSize(26, 18); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void follow();

    QColor m_color;
    Clock& m_clock;
    Scheduler& m_scheduler;
    ReduceMotion& m_motion;
    bool m_playing = false;
    std::unique_ptr<TimerHandle> m_ticker;
};
