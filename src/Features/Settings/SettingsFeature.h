#pragma once

#include "Surface/Settings/SettingsServices.h"

#include <QPointer>
#include <functional>
#include <optional>

class AppState;
class SettingsPaneRegistry;
class SettingsWindow;

// The settings window as a feature of the program: at start it registers
// its own panes (widgets, general, permissions, about) with the pane
// registry and the countdowns editor as the countdowns widget's options;
// the window itself is built the first time it is asked for and kept.
class SettingsFeature
{
public:
    // The services are made when first needed (the first window or panel),
    // so starting the feature reaches none of them.
    using ServicesFactory = std::function<SettingsServices()>;

    SettingsFeature(ServicesFactory services, SettingsPaneRegistry& registry);
    ~SettingsFeature();

    // The program's services, for the one model.
    static SettingsServices systemServices(AppState& state);

    void start();
    void stop();

    // Built on first use; closing it only hides it.
    SettingsWindow* window();
    bool hasWindow() const { return !m_window.isNull(); }

    SettingsServices& services();

private:
    ServicesFactory m_factory;
    std::optional<SettingsServices> m_services;
    SettingsPaneRegistry& m_registry;
    QPointer<SettingsWindow> m_window;
    bool m_started = false;
};
