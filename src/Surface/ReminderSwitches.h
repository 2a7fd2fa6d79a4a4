#pragma once

#include <QObject>

// The two reminders a new user is most likely to want, as another feature
// (the wizard) may switch them: water and eye breaks. The wellbeing feature
// owns the settings behind them; the Shell hands its switches to whoever
// asks, so a change reaches the running reminders at once.
//
// Main thread only.
class ReminderSwitches : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    virtual bool waterReminders() const = 0;
    virtual void setWaterReminders(bool on) = 0;
    virtual bool breaksEnabled() const = 0;
    virtual void setBreaksEnabled(bool on) = 0;

Q_SIGNALS:
    // Either switch changed, from here or from the settings window.
    void changed();
};
