#pragma once

#include "Platform/WakeNotifier.h"

// Wake events from logind: PrepareForSleep(false) on the system bus arrives
// once the machine has resumed.
class LogindWakeNotifier : public WakeNotifier
{
    Q_OBJECT
public:
    explicit LogindWakeNotifier(QObject* parent = nullptr);

    bool isAvailable() const { return m_available; }

private Q_SLOTS:
    void onPrepareForSleep(bool goingToSleep);

private:
    bool m_available = false;
};
