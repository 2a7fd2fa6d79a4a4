#include "Shell/SettingsWindowHost.h"

#include "Platform/ActivationPolicy.h"
#include "Features/Settings/SettingsView.h"
#include "Shell/SettingsWindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>

SettingsWindowHost::SettingsWindowHost(AppState& state, ActivationPolicy& policy)
    : m_state(state)
    , m_policy(policy)
{
}

SettingsWindowHost::~SettingsWindowHost()
{
    delete m_window.data();
}

void SettingsWindowHost::showSettingsWindow()
{
    if (!m_window) {
        auto* window = new QWidget(nullptr, Qt::Window);
        window->setWindowTitle(QStringLiteral("Kivo"));
        window->setObjectName(QStringLiteral("settingsWindow"));
        auto* layout = new QVBoxLayout(window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(new SettingsView(m_state, window));
        window->resize(SettingsWindowPlacement::initialContentSize);
        m_policy.manage(window);
        m_window = window;
    }
    if (QScreen* screen = QGuiApplication::primaryScreen())
        m_window->move(SettingsWindowPlacement::topLeft(screen->availableGeometry(), m_window->frameGeometry().size()));
    ActivationPolicy::activate(m_window);
}

void SettingsWindowHost::terminate()
{
    QApplication::quit();
}
