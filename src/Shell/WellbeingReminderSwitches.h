#pragma once

#include "Surface/ReminderSwitches.h"

class WellbeingSettings;

// The wellbeing feature's water and eye-break settings, as the wizard
// switches them: through the running settings object, so the reminder
// engine follows at once.
class WellbeingReminderSwitches : public ReminderSwitches
{
    Q_OBJECT
public:
    explicit WellbeingReminderSwitches(WellbeingSettings& settings, QObject* parent = nullptr);

    bool waterReminders() const override;
    void setWaterReminders(bool on) override;
    bool breaksEnabled() const override;
    void setBreaksEnabled(bool on) override;

private:
    WellbeingSettings& m_settings;
};
