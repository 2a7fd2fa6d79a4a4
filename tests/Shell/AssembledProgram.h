#pragma once

#include "Platform/CalendarSource.h"
#include "Shell/FeatureModules.h"
#include "State/AppState.h"
#include "Surface/MenuProviders.h"
#include "Surface/WidgetViewFactory.h"
#include "support/FeatureRig.h"
#include "support/ProcessSession.h"

#include <memory>
#include <vector>

// The program's own modules registered into a fresh dispatcher, as start-up
// does it.
struct AssembledProgram {
    FeatureRig rig;
    AppState& state = rig.state;
    // Registered only, never started: no calendar is read.
    CalendarSource calendar {[] { return QStringList(); }};
    WidgetViewFactory& views = rig.views;
    MenuProviders& menus = rig.menus;
    std::vector<std::unique_ptr<FeatureModule>> modules = FeatureModules::production(processSession(), state, calendar);

    AssembledProgram()
    {
        for (const auto& module : modules)
            module->registerWith(rig.context);
    }
};
