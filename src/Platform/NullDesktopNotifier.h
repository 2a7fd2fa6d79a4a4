#pragma once

#include "Platform/DesktopNotifier.h"

// No session bus: nothing can show a notice.
class NullDesktopNotifier : public DesktopNotifier
{
public:
    bool notify(const QString&, const QString&) override { return false; }
};
