#pragma once

#include "Platform/PointerSource.h"

// A pointer the test moves and clicks by hand.
class FakePointerSource : public PointerSource
{
    Q_OBJECT
public:
    using PointerSource::PointerSource;

    bool start() override
    {
        ++startCalls;
        running = true;
        return true;
    }
    void stop() override { running = false; }
    bool isRunning() const override { return running; }
    QPointF position() const override { return at; }
    bool leftButtonDown() const override { return left; }
    quint32 lastPressTime() const override { return time; }
    void setReportInterval(int ms) override { interval = ms; }

    // Moves the pointer and reports it, as a drag while the button is held.
    void moveTo(QPointF point)
    {
        at = point;
        if (running)
            Q_EMIT moved(left);
    }
    void press()
    {
        left = true;
        if (running)
            Q_EMIT leftButtonPressed();
    }
    void release()
    {
        left = false;
        if (running)
            Q_EMIT leftButtonReleased();
    }

    QPointF at {-1000, -1000};
    bool left = false;
    quint32 time = 0;
    bool running = false;
    int startCalls = 0;
    int interval = 0;
};
