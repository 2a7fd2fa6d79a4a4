/*
 * Ties an options panel's registration to a handle that undoes it.
 */
#include "Surface/FeatureModule.h"

#include "Surface/WidgetOptions.h"

Registration FeatureModule::registerOptions(WidgetOptions& options, WidgetKind kind, std::function<QWidget*()> builder)
{
    // On a refusal the handle is empty, so releasing it unregisters nothing.
    if (!options.registerPanel(kind, std::move(builder)))
        return {};
    return Registration([&options, kind] { options.unregisterPanel(kind); });
}
