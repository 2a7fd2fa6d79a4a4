#pragma once

#include <QWidget>

class AppState;

// The content of the settings window. It opens on the tab stored under
// "zelt.settings.tab".
class SettingsView : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsView(AppState& state, QWidget* parent = nullptr);

private:
    AppState& m_state;
};
