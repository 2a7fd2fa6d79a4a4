#pragma once

#include "Surface/Settings/SettingsPaneContext.h"

#include <QWidget>

class QPushButton;
class QVBoxLayout;
class SettingPermissionRow;
class SettingsGroup;

// The Permissions tab: the four permissions the settings window asks for
// (input activity, location, calendars, reminders) with their state and an
// "Allow" button each, a note on the ones asked for elsewhere, and a bar
// that opens the desktop's privacy settings and reads the states again.
// A card explains how each one is obtained on this computer; the bar leads
// there where the desktop has no settings page for them.
//
// The pane holds no state: its rows are rebuilt from the manager's flags
// whenever one of them changes.
class PermissionsPane : public QWidget
{
    Q_OBJECT
public:
    explicit PermissionsPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    // In the order shown: accessibility, location, calendar, reminders.
    QList<SettingPermissionRow*> rows() const { return m_rows; }
    QPushButton* openSettingsButton() const { return m_openSettings; }
    QPushButton* refreshButton() const { return m_refresh; }
    SettingsGroup* explanation() const { return m_explanation; }

    static QString openSettingsLabel();

private:
    void rebuildRows();

    SettingsPaneContext m_context;
    SettingsGroup* m_group;
    QList<SettingPermissionRow*> m_rows;
    QPushButton* m_openSettings;
    QPushButton* m_refresh;
    SettingsGroup* m_explanation = nullptr;
    bool m_rebuildQueued = false;
};
