#pragma once

#include <QObject>
#include <QPointF>
#include <deque>
#include <optional>

class Clock;
class InputTap;

// Keystrokes, left and right clicks and pointer travel, counted from the
// input tap, and the current typing rate. Which keys were pressed is never
// known here: the tap reports only that one went down.
class InputMonitor : public QObject
{
    Q_OBJECT
public:
    InputMonitor(Clock& clock, InputTap& tap, QObject* parent = nullptr);

    // Starts the tap unless it runs; prints
    // "[Zelt] event tap not created (Accessibility not granted yet)" when the
    // session does not allow it.
    void start();
    bool hasTap() const;
    // Key presses within the last `window` seconds, scaled to one minute.
    // Drops the older press times (only this call prunes them).
    double keystrokesPerMinute(double window);
    // Back to zero counts at the day change; the recent press times stay, so
    // the rate goes on across midnight.
    void resetTotals();

    qint64 totalKeystrokes() const { return m_totalKeystrokes; }
    qint64 mouseClicks() const { return m_mouseClicks; }
    double mouseDistanceMeters() const { return m_mouseDistanceMeters; }
    void setTotals(qint64 keystrokes, qint64 clicks, double distanceMeters);
    double metersPerPoint() const { return m_metersPerPoint; }

private:
    void keyDown();
    void mouseDown();
    void pointerMoved(QPointF position);

    Clock& m_clock;
    InputTap& m_tap;
    qint64 m_totalKeystrokes = 0;
    qint64 m_mouseClicks = 0;
    double m_mouseDistanceMeters = 0;
    std::deque<double> m_recentKeystrokes; // seconds since 1970
    std::optional<QPointF> m_lastMousePoint;
    double m_metersPerPoint = 0.00028;
};
