#pragma once

#include "support/VirtualClock.h"

#include <QCoreApplication>
#include <algorithm>
#include <chrono>

// Lets virtual time pass as the program lives it: in small steps with the
// event loop turning between them, so answers that come through the loop
// (a tool's reply, a picture saved on the pool) start timers of their own
// that then fire within the same stretch.
inline void passTime(VirtualClock& clock, std::chrono::milliseconds time,
    std::chrono::milliseconds step = std::chrono::milliseconds(100))
{
    for (std::chrono::milliseconds passed(0); passed < time; passed += step) {
        QCoreApplication::processEvents();
        clock.advance(std::min(step, time - passed));
    }
    QCoreApplication::processEvents();
}
