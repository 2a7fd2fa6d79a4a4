// The one process-wide service the stores reach for (Clock::system()),
// without the rest of the Linux services and their X11 and D-Bus libraries,
// which this program does not build.
#include "Platform/SystemClock.h"

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
