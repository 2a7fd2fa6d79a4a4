#pragma once

#include "Platform/IdleTime.h"

#include <memory>

class XSyncIdleAlarms;
typedef struct _XDisplay Display;

// Idle time from the X server's screen-saver extension, which counts from
// the last input of any device; going idle and coming back are watched
// through XSync alarms on the server's idle counter where it has them.
class XScreenSaverIdleTime : public IdleTime
{
    Q_OBJECT
public:
    // The display must outlive this object.
    explicit XScreenSaverIdleTime(Display* display);
    ~XScreenSaverIdleTime() override;

    // Whether the server offers the extension.
    bool isAvailable() const { return m_info != nullptr; }
    double secondsSinceLastInput() override;
    bool watchIdle(double seconds) override;
    bool isIdle() const override;

private:
    Display* m_display;
    void* m_info = nullptr; // XScreenSaverInfo, made once and reused
    std::unique_ptr<XSyncIdleAlarms> m_alarms;
};
