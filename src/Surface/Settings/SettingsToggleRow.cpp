/*
 * A settings row fitted with a switch, passing on the user's flips.
 */
#include "Surface/Settings/SettingsToggleRow.h"

#include "Surface/Settings/ToggleSwitch.h"

SettingsToggleRow::SettingsToggleRow(
    const QString& symbol, const QColor& color, const QString& title, const QString& detail, QWidget* parent)
    : SettingsRow(symbol, color, title, detail, new ToggleSwitch, parent)
    , m_toggle(static_cast<ToggleSwitch*>(trailing()))
{
    m_toggle->setAccessibleName(title);
    // setChecked() does not emit clicked(), so a value set through setOn() does not come back to
    // the owner as toggled().
    connect(m_toggle, &ToggleSwitch::clicked, this, &SettingsToggleRow::toggled);
}

bool SettingsToggleRow::isOn() const
{
    return m_toggle->isChecked();
}

void SettingsToggleRow::setOn(bool on)
{
    m_toggle->setChecked(on);
}
