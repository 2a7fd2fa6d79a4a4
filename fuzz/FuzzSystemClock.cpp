// The program's clock factory lives with the other desktop factories, which
// the fuzz targets do not link; the parsers they reach only need the clock.
#include "Platform/SystemClock.h"

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}
