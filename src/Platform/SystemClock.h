#pragma once

#include "Platform/Clock.h"

#include <QElapsedTimer>

// The real clocks: QDateTime for the wall clock, a steady clock for intervals.
class SystemClock : public Clock
{
public:
    SystemClock();
    QDateTime now() const override;
    qint64 monotonicMs() const override;

private:
    QElapsedTimer m_monotonic;
};
