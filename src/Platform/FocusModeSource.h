#pragma once

#include "Models/FocusState.h"

#include <QObject>
#include <memory>

// The desktop's do-not-disturb switch. Asked in the background: state()
// answers from the last reply, changed() tells when it moved.
class FocusModeSource : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // unknown until an answer came, and when the desktop offers no such switch.
    virtual FocusState state() const = 0;
    // Never blocks.
    virtual void refresh() = 0;

    // The notification server and the settings portal on the session bus.
    static std::unique_ptr<FocusModeSource> createSystem();

Q_SIGNALS:
    void changed();
};
