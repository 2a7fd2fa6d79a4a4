#pragma once

#include "Platform/CalendarSource.h"
#include "Shell/FeatureModules.h"
#include "support/FeatureRig.h"
#include "support/ProcessSession.h"

#include <memory>
#include <vector>

// A dispatcher with every feature's views registered, as start-up builds it,
// for tests and benchmarks that draw the program's own widgets.
struct ProgramViews {
    // The modules read the given model, or the rig's own without one.
    explicit ProgramViews(AppState* state = nullptr)
        : modules(FeatureModules::production(processSession(), state ? *state : rig.state, calendar))
    {
        for (const auto& module : modules)
            module->registerWith(rig.context);
    }

    // The modules are only registered, never started: no calendar is read.
    CalendarSource calendar {[] { return QStringList(); }};
    FeatureRig rig;
    WidgetViewFactory& views = rig.views;
    MenuProviders& menus = rig.menus;
    std::vector<std::unique_ptr<FeatureModule>> modules;
};
