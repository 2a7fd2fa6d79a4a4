#pragma once

#include <QString>

// Notices shown by the desktop's own notification service: for what must
// reach the user when Kivo has no window in which to say it (it is about
// to leave, say).
class DesktopNotifier
{
public:
    virtual ~DesktopNotifier() = default;

    // Shows a notice; false when no notification service took it.
    virtual bool notify(const QString& title, const QString& body) = 0;

    // The process's instance: the session's notification service, or one
    // that shows nothing where there is no session bus.
    static DesktopNotifier& system();
};
