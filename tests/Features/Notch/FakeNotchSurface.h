/*
 * Stands in for the real notch window in tests: setters store their argument for the getters to
 * return, and an optional counter outside the object tracks how many instances exist.
 */
#pragma once

#include "Features/Notch/NotchSurface.h"

// A notch window that only records what its owner asked of it.
class FakeNotchSurface : public NotchSurface
{
public:
    explicit FakeNotchSurface(const QRect& frame, int* alive = nullptr)
        : m_frame(frame)
        , m_alive(alive)
    {
        if (m_alive)
            ++*m_alive;
    }
    ~FakeNotchSurface() override
    {
        if (m_alive)
            --*m_alive;
    }

    void setFrame(const QRect& frame) override { m_frame = frame; }
    QRect frame() const override { return m_frame; }
    void orderFront() override
    {
        onScreen = true;
        ++frontCalls;
    }
    void orderOut() override { onScreen = false; }
    bool isOnScreen() const override { return onScreen; }
    void setIgnoresMouse(bool ignores) override { m_ignores = ignores; }
    bool ignoresMouse() const override { return m_ignores; }

    bool onScreen = false;
    int frontCalls = 0;

private:
    QRect m_frame;
    bool m_ignores = true;
    // Borrowed and may be null; the counter must outlive the surface, because the destructor still
    // writes to it.
    int* m_alive;
};
