#pragma once

#include "Surface/FeatureModule.h"

#include <memory>
#include <vector>

class AppState;
class CalendarSource;

// The one list of the program's features. A new feature is one line here.
namespace FeatureModules {

// Every feature, built on the program's own services, in registration order.
// The calendar source is the one the sampling reads as well.
std::vector<std::unique_ptr<FeatureModule>> production(AppState& state, CalendarSource& calendar);

} // namespace FeatureModules
