#pragma once

#include "Features/System/SystemWidgetViews.h"
#include "Surface/FeatureModule.h"

class LocationManager;

// The widgets of the sampled system data: the meeting and current-app lines,
// apps and rhythm, the Desktop folder, the machine, reminders and countdowns,
// progress, devices, and the outdoor lines (sun, air quality, weather).
class SystemModule : public FeatureModule
{
public:
    // location is the one the weather widget's options choose a city for.
    SystemModule(SystemWidgetViews::Services services, LocationManager& location);

    QString name() const override { return QStringLiteral("system"); }
    void registerWith(FeatureContext& context) override;

private:
    SystemWidgetViews::Services m_services;
    LocationManager* m_location;
};
