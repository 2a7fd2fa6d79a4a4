#pragma once

#include "Surface/FeatureContext.h"
#include "Surface/Settings/SettingsServices.h"

class AppState;
class Session;
class WidgetViewFactory;
struct NotchDropSlot;

// The program's own session services, gathered for the parts that take them
// as one bundle.
namespace ProgramServices {

// What every feature module is handed, over the given model, dispatcher
// and drop slot.
FeatureContext features(Session& session, AppState& state, WidgetViewFactory& views, NotchDropSlot& notchDrops);

// What the settings window works with.
SettingsServices settings(Session& session, AppState& state);

} // namespace ProgramServices
