#pragma once

#include "Platform/InputTap.h"

// An input tap the test drives: it starts only while `allowed`, and the test
// sends the events itself.
class FakeInputTap : public InputTap
{
    Q_OBJECT
public:
    using InputTap::InputTap;

    bool start() override
    {
        ++startCalls;
        running = running || allowed;
        return running;
    }
    bool isRunning() const override { return running; }

    void pressKeys(int count)
    {
        for (int i = 0; i < count; ++i)
            Q_EMIT keyDown();
    }
    void click(int count = 1)
    {
        for (int i = 0; i < count; ++i)
            Q_EMIT mouseDown();
    }
    void moveTo(QPointF position) { Q_EMIT pointerMoved(position); }

    bool allowed = true;
    bool running = false;
    int startCalls = 0;
};
