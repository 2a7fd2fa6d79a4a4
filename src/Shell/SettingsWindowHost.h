#pragma once

#include "Shell/WindowOpener.h"

#include <QPointer>
#include <QWidget>

class ActivationPolicy;
class SettingsFeature;
class WindowActivation;

// Owns the settings window: built on first use, kept for the run (closing
// only hides it), placed anew and brought forward every time it is opened.
class SettingsWindowHost : public WindowOpener
{
public:
    SettingsWindowHost(SettingsFeature& settings, ActivationPolicy& policy, WindowActivation& activation);
    ~SettingsWindowHost() override;

    void showSettingsWindow() override;
    void terminate() override;

    QWidget* window() const;

private:
    void place(QWidget* window);
    void placeAgainOnceFramed(QWidget* window);

    SettingsFeature& m_settings;
    ActivationPolicy& m_policy;
    WindowActivation& m_activation;
};
