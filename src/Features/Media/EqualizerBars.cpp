/*
 * Draws four bars whose heights are sine waves of the current time, and holds a repeating timer
 * only while they have to move. Changes of play state, visibility and the reduced motion setting
 * all meet in follow(), which starts or drops that timer. A tick merely asks for a repaint;
 * paintEvent() works out the pose from the clock, so a late or skipped frame does not slow the
 * movement down.
 */
#include "Features/Media/EqualizerBars.h"

#include "Platform/Clock.h"
#include "Platform/ReduceMotion.h"
#include "Platform/Scheduler.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr auto kFrame = std::chrono::milliseconds(33);
constexpr double kBarWidth = 3.5;
constexpr double kBarSpacing = 3;
constexpr double kLow = 4;
constexpr double kTravel = 14;
constexpr std::array<double, 4> kSpeeds {5.1, 6.7, 4.3, 7.9};

// The animation clock counts from the start of 2001, so the bars take the
// same pose wherever they are drawn at the same moment.
double animationSeconds(const QDateTime& now)
{
    static const qint64 epoch = QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
    return double(now.toMSecsSinceEpoch() - epoch) / 1000.0;
}

} // namespace

EqualizerBars::EqualizerBars(
    const QColor& color, Clock& clock, Scheduler& scheduler, ReduceMotion& motion, QWidget* parent)
    : QWidget(parent)
    , m_color(color)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_motion(motion)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedSize(sizeHint());
    connect(&m_motion, &ReduceMotion::reduceMotionChanged, this, &EqualizerBars::follow);
}

// Defined here because the header only declares TimerHandle, and unique_ptr needs the full type to
// destroy it.
EqualizerBars::~EqualizerBars() = default;

std::array<double, 4> EqualizerBars::heights(double seconds, bool playing)
{
    std::array<double, 4> result {};
    for (size_t i = 0; i < result.size(); ++i) {
        // The sine's -1 to 1 is mapped to 0 to 1 and then to 4 to 18. At second 0 the first bar
        // stands at 4 + 14 * (0 + 1) / 2 = 11; the 1.3 per bar and the differing speeds keep the
        // others out of step.
        result[i] = playing ? kLow + kTravel * (std::sin(1.3 * double(i) + kSpeeds[i] * seconds) + 1) / 2 : kLow;
    }
    return result;
}

void EqualizerBars::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    follow();
}

bool EqualizerBars::isAnimating() const
{
    return m_ticker && m_ticker->isActive();
}

void EqualizerBars::follow()
{
    // Frames only while something moves and someone can see it.
    const bool animate = m_playing && !m_motion.reduceMotion() && isVisible();
    // A ticker that is already there is kept, so repeated calls do not start a second one.
    if (animate && !m_ticker)
        m_ticker = m_scheduler.repeating(kFrame, [this] { update(); });
    else if (!animate)
        m_ticker.reset();
    // Needed after stopping as well: with no further ticks, this repaint is what draws the resting
    // pose.
    update();
}

void EqualizerBars::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    follow();
}

void EqualizerBars::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    follow();
}

void EqualizerBars::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    // Still under reduced motion: the pose of the animation's first moment.
    const double seconds = m_motion.reduceMotion() ? 0.0 : animationSeconds(m_clock.now());
    const std::array<double, 4> bars = heights(seconds, m_playing);
    // The bars and gaps take 4 * 3.5 + 3 * 3 = 23 of the 26 wide widget, which leaves 1.5 on each
    // side.
    const double total = 4 * kBarWidth + 3 * kBarSpacing;
    double x = (width() - total) / 2;
    for (const double height : bars) {
        const QRectF bar(x, (this->height() - height) / 2, kBarWidth, height);
        painter.drawRoundedRect(bar, kBarWidth / 2, kBarWidth / 2);
        x += kBarWidth + kBarSpacing;
    }
}
