#pragma once

#include <QColor>
#include <QWidget>

class ReminderSwitches;
class ToggleSwitch;

// The wellbeing page: three tiles of what the reminders do, and the water
// and eye-break reminders to switch on or off right here.
class OnboardingWellbeingPage : public QWidget
{
    Q_OBJECT
public:
    OnboardingWellbeingPage(const QColor& tint, ReminderSwitches& switches, QWidget* parent = nullptr);

    ToggleSwitch* waterSwitch() const { return m_water; }
    ToggleSwitch* breaksSwitch() const { return m_breaks; }

private:
    void refresh();

    ReminderSwitches& m_switches;
    ToggleSwitch* m_water;
    ToggleSwitch* m_breaks;
};
