#pragma once

#include <QObject>
#include <QPointF>

// Listens to the session's input and says only that something happened: a
// key went down, the left or right button went down, the pointer is now at
// a place. Which key, and anything typed, is never read. Main thread only.
class InputTap : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts listening; false when the session does not allow it. Calling
    // it again once it runs does nothing and returns true.
    virtual bool start() = 0;
    virtual bool isRunning() const = 0;

    // The session's tap (XInput2 raw events on X11); one that never starts
    // where there is no such thing.
    static InputTap& system();

Q_SIGNALS:
    void keyDown();
    // Left or right button; other buttons and scrolling are not reported.
    void mouseDown();
    // The pointer's position in screen points. Sent at most a few dozen
    // times a second while it moves, however many motion events arrive.
    void pointerMoved(QPointF position);
};
