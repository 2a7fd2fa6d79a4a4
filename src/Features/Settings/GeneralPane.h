#pragma once

#include <QWidget>

class CompactSegments;
class DesktopsCard;
class DisplaysCard;
class SettingsToggleRow;
struct SettingsPaneContext;

// The General tab: opening at login, the clock format, units and number
// format, the screens and desktops that carry the wallpaper, hiding the
// desktop's icons and whether meeting titles may be read. Every control
// writes its setting at once; every control carries a search anchor.
class GeneralPane : public QWidget
{
    Q_OBJECT
public:
    explicit GeneralPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    SettingsToggleRow* loginRow() const { return m_login; }
    SettingsToggleRow* clockRow() const { return m_clock; }
    CompactSegments* unitsControl() const { return m_units; }
    SettingsToggleRow* numbersRow() const { return m_numbers; }
    DisplaysCard* displaysCard() const { return m_displays; }
    DesktopsCard* desktopsCard() const { return m_desktops; }
    // Null where the desktop has no setting for its icons.
    SettingsToggleRow* hideFilesRow() const { return m_hideFiles; }
    SettingsToggleRow* meetingTitlesRow() const { return m_meetingTitles; }

private:
    SettingsToggleRow* m_login = nullptr;
    SettingsToggleRow* m_clock = nullptr;
    CompactSegments* m_units = nullptr;
    SettingsToggleRow* m_numbers = nullptr;
    DisplaysCard* m_displays = nullptr;
    DesktopsCard* m_desktops = nullptr;
    SettingsToggleRow* m_hideFiles = nullptr;
    SettingsToggleRow* m_meetingTitles = nullptr;
};
