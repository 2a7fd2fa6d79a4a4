#pragma once

#include "Shell/WindowOpener.h"

#include <QPointer>
#include <QWidget>

class ActivationPolicy;
class AppState;

// Owns the settings window: built on first use, kept for the run (closing
// only hides it), placed anew and brought forward every time it is opened.
class SettingsWindowHost : public WindowOpener
{
public:
    SettingsWindowHost(AppState& state, ActivationPolicy& policy);
    ~SettingsWindowHost() override;

    void showSettingsWindow() override;
    void terminate() override;

    QWidget* window() const { return m_window; }

private:
    AppState& m_state;
    ActivationPolicy& m_policy;
    QPointer<QWidget> m_window;
};
