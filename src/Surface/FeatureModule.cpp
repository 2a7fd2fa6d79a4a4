#include "Surface/FeatureModule.h"

#include "Surface/WidgetOptions.h"

Registration FeatureModule::registerOptions(WidgetKind kind, std::function<QWidget*()> builder)
{
    if (!WidgetOptions::registerPanel(kind, std::move(builder)))
        return {};
    return Registration([kind] { WidgetOptions::unregisterPanel(kind); });
}
