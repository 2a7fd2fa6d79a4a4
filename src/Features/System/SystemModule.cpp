#include "Features/System/SystemModule.h"

#include "Features/System/BuiltInWidgetViews.h"

SystemModule::SystemModule(SystemWidgetViews::Services services)
    : m_services(std::move(services))
{
}

void SystemModule::registerWith(Registries& registries)
{
    BuiltInWidgetViews::registerAll(registries.views);
    SystemWidgetViews::registerAll(registries.views, m_services);
}
