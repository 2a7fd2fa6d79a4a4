#pragma once

#include "Platform/CalendarSource.h"
#include "Shell/FeatureModules.h"
#include "State/AppState.h"
#include "Surface/MenuProviders.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"

#include <memory>
#include <vector>

// A dispatcher with every feature's views registered, as start-up builds it,
// for tests and benchmarks that draw the program's own widgets.
struct ProgramViews {
    explicit ProgramViews(AppState& state)
        : modules(FeatureModules::production(state, calendar))
    {
        FeatureModule::Registries registries {views, menus};
        for (const auto& module : modules)
            module->registerWith(registries);
    }

    // The modules are only registered, never started: no calendar is read.
    CalendarSource calendar {[] { return QStringList(); }};
    WidgetContentTests contentTests;
    WidgetViewFactory views {contentTests};
    MenuProviders menus;
    std::vector<std::unique_ptr<FeatureModule>> modules;
};
