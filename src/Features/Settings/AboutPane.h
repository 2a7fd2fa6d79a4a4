#pragma once

#include "Surface/Settings/SettingsPaneContext.h"

#include <QWidget>

class QPushButton;
class SettingsToggleRow;

// The About tab: the app's logo, name and version with an update check, the
// switch for anonymous usage statistics, and a way to reach support.
class AboutPane : public QWidget
{
    Q_OBJECT
public:
    explicit AboutPane(const SettingsPaneContext& context, QWidget* parent = nullptr);

    QPushButton* updatesButton() const { return m_updates; }
    SettingsToggleRow* statsRow() const { return m_stats; }
    QPushButton* supportButton() const { return m_support; }
    QString versionText() const;

    // Flipping the statistics switch: "analytics_disabled" goes out while
    // the old setting still allows it, then the wish is stored, then (when
    // on) the analytics start.
    void setShareUsageStats(bool on);

private:
    SettingsPaneContext m_context;
    QPushButton* m_updates;
    SettingsToggleRow* m_stats;
    QPushButton* m_support;
    QString m_version;
};
