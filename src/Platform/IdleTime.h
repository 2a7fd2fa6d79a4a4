#pragma once

// Seconds since the user last touched a key, a button or the pointer,
// across the whole session. Main thread only.
class IdleTime
{
public:
    virtual ~IdleTime() = default;

    // 0 where the session cannot tell (the user then never counts as idle).
    virtual double secondsSinceLastInput() = 0;

    // The session's idle counter (the XScreenSaver extension on X11).
    static IdleTime& system();
};
