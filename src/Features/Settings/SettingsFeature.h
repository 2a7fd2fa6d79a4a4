#pragma once

#include "Surface/FeatureModule.h"
#include "Surface/Settings/SettingsServices.h"

#include <QPointer>
#include <functional>
#include <optional>

class SettingsPaneRegistry;
class SettingsWindow;

// The settings window as a feature of the program: it registers its own
// panes (widgets, general, permissions, about) with the pane registry and
// the countdowns editor as the countdowns widget's options; the window
// itself is built the first time it is asked for and kept.
class SettingsFeature : public FeatureModule
{
public:
    // The services are made when first needed (the first window or panel),
    // so starting the feature reaches none of them.
    using ServicesFactory = std::function<SettingsServices()>;

    explicit SettingsFeature(ServicesFactory services);
    ~SettingsFeature() override;

    QString name() const override { return QStringLiteral("settings"); }
    void registerWith(FeatureContext& context) override;
    // The panes and the countdowns editor, into the registry the window
    // will read.
    void registerPanes(SettingsPaneRegistry& registry);

    // Built on first use; closing it only hides it.
    SettingsWindow* window();
    bool hasWindow() const { return !m_window.isNull(); }

    SettingsServices& services();

private:
    ServicesFactory m_factory;
    std::optional<SettingsServices> m_services;
    SettingsPaneRegistry* m_registry = nullptr;
    QPointer<SettingsWindow> m_window;
};
