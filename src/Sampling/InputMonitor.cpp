/*
 * Adds up key, click and movement signals from the tap into running totals, and keeps key press
 * times for a typing rate. Totals can be restored or zeroed without touching those times or the
 * last pointer position.
 */
#include "Sampling/InputMonitor.h"

#include "Core/Log.h"
#include "Platform/Clock.h"
#include "Platform/InputTap.h"

#include <QLoggingCategory>
#include <cmath>

Q_LOGGING_CATEGORY(lcInput, "kivo.input", QtInfoMsg)

InputMonitor::InputMonitor(Clock& clock, InputTap& tap, QObject* parent)
    : QObject(parent)
    , m_clock(clock)
    , m_tap(tap)
{
    connect(&m_tap, &InputTap::keyDown, this, &InputMonitor::keyDown);
    connect(&m_tap, &InputTap::mouseDown, this, &InputMonitor::mouseDown);
    connect(&m_tap, &InputTap::pointerMoved, this, &InputMonitor::pointerMoved);
}

void InputMonitor::start()
{
    if (m_tap.isRunning())
        return;
    // A failed start changes nothing here, so start() can be called again later.
    if (!m_tap.start()) {
        Log::line(QStringLiteral("event tap not created (Accessibility not granted yet)"));
        return;
    }
    // Scripts that type at the program wait for this before they start.
    qCDebug(lcInput) << "input tap listening";
}

bool InputMonitor::hasTap() const
{
    return m_tap.isRunning();
}

void InputMonitor::setTotals(qint64 keystrokes, qint64 clicks, double distanceMeters)
{
    m_totalKeystrokes = keystrokes;
    m_mouseClicks = clicks;
    m_mouseDistanceMeters = distanceMeters;
}

void InputMonitor::resetTotals()
{
    setTotals(0, 0, 0);
}

void InputMonitor::keyDown()
{
    ++m_totalKeystrokes;
    m_recentKeystrokes.push_back(double(m_clock.now().toMSecsSinceEpoch()) / 1000.0);
}

void InputMonitor::mouseDown()
{
    ++m_mouseClicks;
}

void InputMonitor::pointerMoved(QPointF position)
{
    // The first position only sets the origin and adds no distance.
    if (m_lastMousePoint) {
        const QPointF delta = position - *m_lastMousePoint;
        // A move by (3, 4) is 5 points, or 0.0014 m.
        m_mouseDistanceMeters += std::hypot(delta.x(), delta.y()) * m_metersPerPoint;
    }
    m_lastMousePoint = position;
}

double InputMonitor::keystrokesPerMinute(double window)
{
    // Written as a negation so that NaN is turned away too.
    if (!(window > 0))
        return 0;
    const double cutoff = double(m_clock.now().toMSecsSinceEpoch()) / 1000.0 - window;
    // Pruning is permanent: after a call with 10 s, a call with 60 s finds only the last 10 s.
    while (!m_recentKeystrokes.empty() && m_recentKeystrokes.front() < cutoff)
        m_recentKeystrokes.pop_front();
    // Five presses in a 10 s window give 30 per minute.
    return 60.0 / window * double(m_recentKeystrokes.size());
}
