/*
 * Plugs the built-in views, the system-data views and the weather city options into the surface
 * through registerWith, and keeps the resulting registrations in m_registrations.
 */
#include "Features/System/SystemModule.h"

#include "Features/System/BuiltInWidgetViews.h"
#include "Platform/Defaults.h"
#include "Sampling/LocationManager.h"
#include "Surface/CityOptions.h"
#include "Surface/FeatureContext.h"
#include "Surface/Settings/SettingsPaneRegistry.h"
#include "Surface/WidgetOptions.h"

SystemModule::SystemModule(SystemWidgetViews::Services services, LocationManager& location)
    : m_services(std::move(services))
    , m_location(&location)
{
}

void SystemModule::registerWith(FeatureContext& context)
{
    m_registrations += BuiltInWidgetViews::registerAll(context.views);
    m_registrations += SystemWidgetViews::registerAll(context.views, m_services);
    // The options are created later, on demand, so the location manager and the defaults captured
    // here must still exist then.
    m_registrations += registerOptions(context.panes.options(), WidgetKind::weather,
        [location = m_location, &defaults = context.defaults] { return new CityOptions(*location, defaults); });
}
