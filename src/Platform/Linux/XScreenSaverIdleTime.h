#pragma once

#include "Platform/IdleTime.h"

typedef struct _XDisplay Display;

// Idle time from the X server's screen-saver extension, which counts from
// the last input of any device.
class XScreenSaverIdleTime : public IdleTime
{
public:
    // The display must outlive this object.
    explicit XScreenSaverIdleTime(Display* display);
    ~XScreenSaverIdleTime() override;

    // Whether the server offers the extension.
    bool isAvailable() const { return m_info != nullptr; }
    double secondsSinceLastInput() override;

private:
    Display* m_display;
    void* m_info = nullptr; // XScreenSaverInfo, made once and reused
};
