#pragma once

#include "Surface/Settings/SettingsRow.h"

class ToggleSwitch;

// A settings row whose trailing control is a switch. The owner shows its
// value with setOn(); a flip by the user emits toggled() with the wish, and
// the owner decides what the switch ends up showing.
class SettingsToggleRow : public SettingsRow
{
    Q_OBJECT
public:
    SettingsToggleRow(const QString& symbol, const QColor& color, const QString& title, const QString& detail,
        QWidget* parent = nullptr);

    bool isOn() const;
    void setOn(bool on);
    ToggleSwitch* toggle() const { return m_toggle; }

Q_SIGNALS:
    // The user flipped the switch to `on`.
    void toggled(bool on);

private:
    ToggleSwitch* m_toggle;
};
