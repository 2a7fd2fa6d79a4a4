#include "Shell/SettingsWindowHost.h"

#include "Features/Settings/SettingsFeature.h"
#include "Features/Settings/SettingsView.h"
#include "Features/Settings/SettingsWindow.h"
#include "Platform/ActivationPolicy.h"
#include "Platform/Screens.h"
#include "Platform/WindowActivation.h"
#include "Shell/SettingsWindowPlacement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWindow>
#include <memory>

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
    place(window);
    m_activation.bringForward(window);
    if (!existed)
        placeAgainOnceFramed(window);
}

void SettingsWindowHost::place(QWidget* window)
{
    // The work area from the panels' struts: Qt reports whole screens as
    // available wherever there is more than one, and the window then
    // covered a task bar.
    QRect workArea;
    if (const std::optional<ScreenInfo> screen = Screens::system().primary())
        workArea = screen->workArea.isValid() ? screen->workArea : screen->geometry;
    else if (QScreen* qtScreen = QGuiApplication::primaryScreen())
        workArea = qtScreen->availableGeometry();
    else
        return;
    const QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    // Made smaller where the whole window would not fit (its bottom went
    // under a panel); resize() keeps it at least at its minimum size.
    const QSize fitted = SettingsWindowPlacement::fittedContentSize(workArea, window->size(), frame);
    if (fitted != window->size())
        window->resize(fitted);
    // move() places the frame's corner, so the frame's size is what fits.
    window->move(SettingsWindowPlacement::topLeft(workArea, window->size().grownBy(frame)));
}

void SettingsWindowHost::placeAgainOnceFramed(QWidget* window)
{
    // The window manager's frame is unknown until the window is first shown;
    // placed again once it is there, the window sits where every later
    // opening puts it rather than moving by half a title bar on the second.
    QWindow* handle = window->windowHandle();
    if (!handle || !handle->frameMargins().isNull())
        return;
    auto connection = std::make_shared<QMetaObject::Connection>();
    const auto framed = [this, window, handle, connection] {
        if (handle->frameMargins().isNull())
            return;
        QObject::disconnect(*connection);
        place(window);
    };
    *connection = QObject::connect(handle, &QWindow::yChanged, window, framed);
    QObject::connect(handle, &QWindow::xChanged, window, framed);
}

void SettingsWindowHost::terminate()
{
    QApplication::quit();
}
