#pragma once

#include <QObject>
#include <QPointF>

// The pointer anywhere on the desktop, whichever window it is over: where
// it is, whether the left button is held, and a signal when it moved or the
// left button went down or up. Movement is reported coalesced (a few dozen
// times a second at most however fast the pointer moves) and nothing at all
// arrives while it rests. Main thread only.
class PointerSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts listening; false where the session gives no such thing.
    // Calling it again while it runs does nothing and returns true.
    virtual bool start() = 0;
    // Stops listening and frees what listening holds.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;

    // Global position in device-independent pixels (y downwards), asked
    // of the session now.
    virtual QPointF position() const = 0;
    virtual bool leftButtonDown() const = 0;
    // When the left button last went down, by the session's clock
    // (milliseconds, wrapping); 0 where the session does not say.
    virtual quint32 lastPressTime() const { return 0; }

    // How long movement may go unreported (milliseconds): an owner that
    // knows the pointer is far from anything it watches lets the reports
    // thin out, and asks for them often again once the pointer is near.
    virtual void setReportInterval(int ms) { Q_UNUSED(ms); }

    // The session's source (XInput2 raw events on X11); one that never
    // starts where there is none.
    static PointerSource& system();

Q_SIGNALS:
    // The pointer moved; `leftHeld` while the left button is down (a drag).
    void moved(bool leftHeld);
    void leftButtonPressed();
    void leftButtonReleased();
};
