#pragma once

#include <QObject>

// Seconds since the user last touched a key, a button or the pointer,
// across the whole session, and, where the session can say so itself, word
// when the user goes idle and comes back. Main thread only.
class IdleTime : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // 0 where the session cannot tell (the user then never counts as idle).
    virtual double secondsSinceLastInput() = 0;

    // Asks to be told when `seconds` pass without input (idleChanged(true))
    // and at the first input after that (idleChanged(false)), instead of
    // asking secondsSinceLastInput() again and again. False where the
    // session cannot tell; the caller then keeps asking. One threshold per
    // object: a later call replaces the earlier one.
    virtual bool watchIdle(double seconds)
    {
        Q_UNUSED(seconds);
        return false;
    }
    // While watching: whether more than the watched seconds passed since
    // the last input, as the session last said.
    virtual bool isIdle() const { return false; }

    // The session's idle counter (the XScreenSaver extension on X11, with
    // the XSync extension's alarms on its idle counter).
    static IdleTime& system();

signals:
    void idleChanged(bool idle);
};
