#pragma once

class QWidget;

// Brings a top-level window forward for the user: shown on the desktop
// being looked at (not switching the user to the desktop where it last
// was), raised, and given the input focus in a way the window manager's
// focus-stealing prevention accepts as the user's own request.
class WindowActivation
{
public:
    virtual ~WindowActivation() = default;

    virtual void bringForward(QWidget* window) = 0;

    // X11 when Qt runs on an X11 display, otherwise plain Qt. Lives as long
    // as the process.
    static WindowActivation& system();
};

// What Qt alone can do: show, raise, ask for activation.
class QtWindowActivation : public WindowActivation
{
public:
    void bringForward(QWidget* window) override;
};
