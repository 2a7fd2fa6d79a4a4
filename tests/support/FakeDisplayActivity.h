#pragma once

#include "Platform/DisplayActivity.h"

// Screen sleep and session activity a test sets by hand.
class FakeDisplayActivity : public DisplayActivity
{
    Q_OBJECT
public:
    using DisplayActivity::DisplayActivity;

    void setAsleep(bool asleep) { setScreensAsleep(asleep); }
    void setInactive(bool inactive) { setSessionInactive(inactive); }
};
