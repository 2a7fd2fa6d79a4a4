/*
 * Passes each switch straight to WellbeingSettings and keeps no copy, so the settings object must
 * outlive this one.
 */
#include "Shell/WellbeingReminderSwitches.h"

#include "Features/Wellbeing/WellbeingSettings.h"

WellbeingReminderSwitches::WellbeingReminderSwitches(WellbeingSettings& settings, QObject* parent)
    : ReminderSwitches(parent)
    , m_settings(settings)
{
    // The setters emit nothing themselves; this relay also tells listeners about changes made to
    // the settings from elsewhere.
    connect(&settings, &WellbeingSettings::changed, this, &ReminderSwitches::changed);
}

bool WellbeingReminderSwitches::waterReminders() const
{
    return m_settings.waterReminders();
}

void WellbeingReminderSwitches::setWaterReminders(bool on)
{
    m_settings.setWaterReminders(on);
}

bool WellbeingReminderSwitches::breaksEnabled() const
{
    return m_settings.breaksEnabled();
}

void WellbeingReminderSwitches::setBreaksEnabled(bool on)
{
    m_settings.setBreaksEnabled(on);
}
