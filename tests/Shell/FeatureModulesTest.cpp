#include "Shell/FeatureModules.h"
#include "Catalogue/WidgetKindInfo.h"
#include "Platform/CalendarSource.h"
#include "State/AppState.h"
#include "Surface/MenuProviders.h"
#include "Surface/WidgetContentTests.h"
#include "Surface/WidgetViewFactory.h"
#include "support/FeatureRig.h"

#include <QSet>
#include <gtest/gtest.h>

namespace {

// The program's own modules registered into a fresh dispatcher, as start-up
// does it.
struct AssembledProgram {
    FeatureRig rig;
    AppState& state = rig.state;
    // Registered only, never started: no calendar is read.
    CalendarSource calendar {[] { return QStringList(); }};
    WidgetViewFactory& views = rig.views;
    MenuProviders& menus = rig.menus;
    std::vector<std::unique_ptr<FeatureModule>> modules = FeatureModules::production(state, calendar);

    AssembledProgram()
    {
        for (const auto& module : modules)
            module->registerWith(rig.context);
    }
};

} // namespace

TEST(FeatureModules, NamesAreUnique)
{
    AssembledProgram program;
    QSet<QString> names;
    for (const auto& module : program.modules) {
        EXPECT_FALSE(names.contains(module->name())) << module->name().toStdString();
        names.insert(module->name());
    }
}

TEST(FeatureModules, EveryKindPlacedByDefaultHasAView)
{
    AssembledProgram program;
    for (const WidgetKindInfo& info : WidgetKindInfo::all()) {
        if (info.defaultPlacement != WidgetPlacement::off) {
            EXPECT_TRUE(program.views.hasView(info.kind))
                << info.rawValue << " is placed on a fresh install but has no view";
        }
    }
}
