#include "Shell/SettingsWindowHost.h"

#include "Features/Settings/SettingsFeature.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Settings/SettingsWindow.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/WindowActivation.h"
#include "Shell/SettingsWindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

SettingsWindowHost::SettingsWindowHost(
    SettingsFeature& settings, ActivationPolicy& policy, WindowActivation& activation)
    : m_settings(settings)
    , m_policy(policy)
    , m_activation(activation)
{
}

SettingsWindowHost::~SettingsWindowHost() = default;

QWidget* SettingsWindowHost::window() const
{
    return m_settings.hasWindow() ? m_settings.window() : nullptr;
}

void SettingsWindowHost::showSettingsWindow()
{
    const bool existed = m_settings.hasWindow();
    SettingsWindow* window = m_settings.window();
    if (!existed) {
        window->resize(SettingsWindowPlacement::initialContentSize);
        m_policy.manage(window);
    } else if (window->isVisible()) {
        // Shown already: it does not come on screen again, so it follows a
        // newly requested tab itself.
        window->view()->followStoredTab();
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        window->move(SettingsWindowPlacement::topLeft(screen->availableGeometry(), window->frameGeometry().size()));
    m_activation.bringForward(window);
}

void SettingsWindowHost::terminate()
{
    QApplication::quit();
}
