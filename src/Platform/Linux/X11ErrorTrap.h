#pragma once

// Catches the X errors raised while it lives instead of letting Xlib's
// handler end the process: a window of another program can vanish between
// listing it and reading it, and an output can go between two RandR calls.
// Main thread only; traps nest.
class X11ErrorTrap
{
public:
    X11ErrorTrap();
    ~X11ErrorTrap();
    X11ErrorTrap(const X11ErrorTrap&) = delete;
    X11ErrorTrap& operator=(const X11ErrorTrap&) = delete;

    // Whether an error arrived since the trap was set. Errors of requests
    // without a reply arrive late: sync the display before asking.
    bool failed() const;

private:
    void* m_previous;
    int m_errorsBefore;
};
