#pragma once

#include "Platform/Clock.h"
#include "Platform/IdleTime.h"

#include <QDateTime>
#include <optional>

// Idle time the test controls: either a fixed number of seconds, or the time
// since the last input() on the clock (so idleness grows as the virtual
// clock advances).
class FakeIdleTime : public IdleTime
{
public:
    explicit FakeIdleTime(const Clock& clock)
        : m_clock(clock)
        , m_lastInput(clock.now())
    {
    }

    double secondsSinceLastInput() override
    {
        ++asked;
        if (fixedSeconds)
            return *fixedSeconds;
        return double(m_lastInput.msecsTo(m_clock.now())) / 1000.0;
    }
    // The user touched something now.
    void input() { m_lastInput = m_clock.now(); }

    // Playing a session that says itself when the user goes idle: watching
    // is refused unless `canWatch`, and setIdle() is the session's word.
    bool watchIdle(double seconds) override
    {
        watchedSeconds = seconds;
        return canWatch;
    }
    bool isIdle() const override { return m_idle; }
    void setIdle(bool idle)
    {
        m_idle = idle;
        emit idleChanged(idle);
    }

    bool canWatch = false;
    std::optional<double> watchedSeconds;

    std::optional<double> fixedSeconds;
    // How often the display server would have been asked.
    int asked = 0;

private:
    bool m_idle = false;
    const Clock& m_clock;
    QDateTime m_lastInput;
};
