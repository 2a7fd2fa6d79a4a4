#include "Platform/DisplayActivity.h"

void DisplayActivity::setScreensAsleep(bool asleep)
{
    if (asleep == m_screensAsleep)
        return;
    m_screensAsleep = asleep;
    Q_EMIT screensAsleepChanged();
}

void DisplayActivity::setSessionInactive(bool inactive)
{
    if (inactive == m_sessionInactive)
        return;
    m_sessionInactive = inactive;
    Q_EMIT sessionInactiveChanged();
}
