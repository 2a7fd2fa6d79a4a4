#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

// One permission of the Permissions tab: its tile, name and what it is used
// for, and either a green check (granted) or an "Allow" button. The row
// holds no state; the pane rebuilds it from the manager's flags.
class SettingPermissionRow : public QWidget
{
    Q_OBJECT
public:
    SettingPermissionRow(const QString& icon, const QString& title, const QString& detail, bool granted,
        std::function<void()> action, QWidget* parent = nullptr);

    bool isGranted() const { return m_granted; }
    // Null when granted.
    QPushButton* allowButton() const { return m_allow; }

private:
    bool m_granted;
    QPushButton* m_allow = nullptr;
};
